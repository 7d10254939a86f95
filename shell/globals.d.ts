// Type-checker declarations for the page's modules.

// Browsers accept null as a timer id (it reads as 0, which names no timer); the DOM
// typings only allow number | undefined.
declare function clearTimeout(id: number | null | undefined): void;

// Keeps the program open and idle for the memory measurement of measure.sh, which reads
// the processes' memory meanwhile: the page, or with --test-start the empty page.
await new Promise((r) => setTimeout(r, 12000));
return { passed: 1, failed: 0, log: [] };

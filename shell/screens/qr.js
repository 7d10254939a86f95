// QR codes for links, text, Wi‑Fi networks and contacts.

/** @type {import('./index.js').Screen} */
export default {
  key: 'qr',
  icon: '🔳',
  form: () => ({
    kind: 'text', text: '', ssid: '', sec: 'WPA', hidden: false, name: '', phone: '', email: '',
    org: '', url: '', level: 'M', fg: '#000000', bg: '#ffffff',
  }),
  view: () => [],
};

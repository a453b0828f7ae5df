// The bytes of one of the page's WebAssembly modules: the single file carries each in base64, in
// an element of its own; the page served as files fetches it from beside the page.
'use strict';

async function dmcalModuleBytes(elementId, fileName) {
  const embedded = document.getElementById(elementId);
  if (embedded) {
    const text = atob(embedded.textContent.trim());
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }
  const answer = await fetch(fileName);
  return new Uint8Array(await answer.arrayBuffer());
}

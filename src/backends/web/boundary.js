// The numbers the page and the module exchange, by name: the module describes them once
// (web_boundary.hpp, read through morur_boundary when the page starts), so the page holds no copy
// of a key code, a pointer kind or a place in the frame record.

// The names the page uses; a module that does not describe one of them is refused.
const NAMES = {
  pointer: ['down', 'move', 'up', 'leave'],
  keys: ['back', 'tab', 'shiftTab', 'enter', 'space', 'left', 'up', 'right', 'down'],
  frame: ['raster', 'a', 'b', 'c', 'd', 'tx', 'ty', 'alpha', 'red', 'green', 'blue', 'opacity', 'boxX', 'boxY', 'boxW', 'boxH', 'stride'],
};

// The module's description, checked: { pointer, keys, frame }, each a frozen map of name -> number.
export function readBoundary(instance) {
  const described = JSON.parse(instance.UTF8ToString(instance._morur_boundary()));
  const out = {};
  for (const [group, names] of Object.entries(NAMES)) {
    const values = described[group] || {};
    for (const name of names) {
      if (!Number.isInteger(values[name])) throw new Error(`the module does not describe ${group}.${name}`);
    }
    out[group] = Object.freeze({ ...values });
  }
  return Object.freeze(out);
}

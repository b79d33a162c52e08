// The JavaScript lint (make format-check runs it): eslint's recommended rules over the browser
// app's modules, the browser tests and the benchmark driver.
'use strict';

const js = require('@eslint/js');
const globals = require('globals');

module.exports = [
  { ignores: ['build*/**', 'node_modules/**', 'gallery/**', 'tmp/**'] },
  js.configs.recommended,
  {
    // The page's modules: nothing global but the window's own names.
    files: ['src/backends/web/**/*.js'],
    languageOptions: {
      sourceType: 'module',
      globals: globals.browser,
    },
  },
  {
    // Node scripts that drive a browser: the functions they send to the page use its names, and
    // the test driver's (tests/web/page_driver.js).
    files: ['tests/**/*.js', 'bench/**/*.js', 'scripts/**/*.js', 'eslint.config.js'],
    languageOptions: {
      sourceType: 'commonjs',
      globals: { ...globals.node, ...globals.browser, morurTest: 'readonly', morurTestDriver: 'readonly' },
    },
  },
];

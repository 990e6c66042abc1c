// The probe as an extension of a shell before 45, which loads extension.js as a script.
const { Clutter, Gio, St } = imports.gi;
const Main = imports.ui.main;

// Runs before the game's own code in the page.
//
// Browsers keep a page's sound stopped until the player touches it or
// presses a key; SDL's sound asks for this helper to start it then. (The
// compiler's library of this version does not have it.)
var autoResumeAudioContext = function (context) {
  const events = ['pointerdown', 'touchend', 'keydown', 'mousedown'];
  const resume = function () {
    if (context.state !== 'suspended') {
      events.forEach(function (name) { document.removeEventListener(name, resume, true); });
      return;
    }
    context.resume().then(function () {
      events.forEach(function (name) { document.removeEventListener(name, resume, true); });
    });
  };
  events.forEach(function (name) { document.addEventListener(name, resume, true); });
};

// The player's languages, most wanted first, as the list the game reads
// from LANGUAGE ("de_AT:de:en_US"): the browser's own order, so a page
// opened in a German browser is in German without a setting.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  const wanted = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || 'en'];
  ENV['LANGUAGE'] = wanted.map(function (tag) { return tag.replace('-', '_'); }).join(':');
});

// Runtime helpers that SDL's JavaScript calls but does not declare (emcc's own SDL port adds them).
mergeInto(LibraryManager.library, {
  citybus_runtime_deps__deps: ['$autoResumeAudioContext', '$dynCall'],
  citybus_runtime_deps: function () {},
});

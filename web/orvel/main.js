// Entry of the workspace page. Later modules hang off this start-up.
const shell = window.orvel;

document.documentElement.dataset.ready = '1';
if (shell && shell.shell) document.body.classList.add('in-shell');

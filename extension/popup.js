// The toolbar button: the logins Corvelle allows for the page, by user name; one click fills.
'use strict';

const api = globalThis.browser ?? globalThis.chrome;
const status = document.getElementById('status');
const list = document.getElementById('logins');

function say(text) {
  status.textContent = text;
}

async function show() {
  const [tab] = await api.tabs.query({ active: true, currentWindow: true });
  if (!tab || !/^https?:\/\//i.test(tab.url ?? 'http:')) {
    say('Corvelle fills only web pages (http or https).');
    return;
  }
  let answer;
  try {
    answer = await api.tabs.sendMessage(tab.id, { type: 'list-requested' }, { frameId: 0 });
  } catch (failure) {
    say('This page cannot be filled: reload it and try again.');
    return;
  }
  if (!answer || answer.error) {
    say(answer?.message ?? 'Corvelle gave no answer.');
    return;
  }
  if (answer.count === 0) {
    say('Corvelle holds no login for this page.');
    return;
  }
  say('Choose the login to fill:');
  answer.usernames.forEach((username, index) => {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.textContent = username === '' ? '(no user name)' : username;
    button.addEventListener('click', async () => {
      await api.tabs.sendMessage(tab.id, { type: 'fill-chosen', index }, { frameId: 0 });
      window.close();
    });
    item.appendChild(button);
    list.appendChild(item);
  });
  list.querySelector('button')?.focus();
}

show();

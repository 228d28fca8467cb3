// Corvelle's extension: the one place that talks to Corvelle, through its native host. Content
// scripts and the popup ask here; nothing is kept between requests.
'use strict';

const api = globalThis.browser ?? globalThis.chrome;
const HOST = 'org.example.corvelle';

// One message to Corvelle and its answer; a host that cannot be started is an error answer too.
async function askCorvelle(message) {
  try {
    const answer = await api.runtime.sendNativeMessage(HOST, message);
    if (answer && typeof answer === 'object') {
      return answer;
    }
    return { error: 'no-answer', message: 'Corvelle gave no answer.' };
  } catch (failure) {
    return {
      error: 'no-host',
      message: 'Corvelle could not be reached: is it installed? (' + String(failure.message ?? failure) + ')',
    };
  }
}

function isWebPage(url) {
  return typeof url === 'string' && /^https?:\/\//i.test(url);
}

// Requests from the content scripts and the popup. The page's address is the one the content
// script of the top frame reads, never one a page passes in.
api.runtime.onMessage.addListener((message, sender, sendResponse) => {
  if (sender.id !== api.runtime.id || !message || typeof message !== 'object') {
    return false;
  }
  let request;
  if (message.type === 'logins' && sender.tab && sender.frameId === 0 && isWebPage(sender.url)) {
    request = { type: 'logins', url: sender.url };
  } else if (message.type === 'save' && sender.tab && sender.frameId === 0 && isWebPage(sender.url)) {
    request = {
      type: 'save',
      url: sender.url,
      username: String(message.username ?? ''),
      password: String(message.password ?? ''),
    };
  } else {
    return false;
  }
  askCorvelle(request).then(sendResponse);
  return true;
});

// The keyboard shortcut: the top frame's content script asks for the page's logins and fills.
api.commands.onCommand.addListener((command, tab) => {
  if (command !== 'fill-login') {
    return;
  }
  const fill = (target) => {
    if (target && target.id !== undefined && isWebPage(target.url)) {
      api.tabs.sendMessage(target.id, { type: 'fill-requested' }, { frameId: 0 }).catch(() => {});
    }
  };
  if (tab) {
    fill(tab);
  } else {
    api.tabs.query({ active: true, currentWindow: true }).then((tabs) => fill(tabs[0]));
  }
});

// Corvelle's content script. It does nothing when a page loads: it fills only when the user asks
// (the keyboard shortcut or the toolbar button), only fields the user can see, only in this frame
// or frames of the same origin, and never submits. When a form with a password is submitted, it
// hands the login to Corvelle, which asks the user whether to save it.
'use strict';

(() => {
  const api = globalThis.browser ?? globalThis.chrome;
  if (window !== window.top) {
    return;
  }

  // The logins of the last answer, kept only until one is filled or the next request.
  let offered = [];

  // The documents that may be filled: this one, and those of frames of the same origin.
  function documents() {
    const found = [document];
    for (let index = 0; index < found.length; ++index) {
      for (const frame of found[index].querySelectorAll('iframe, frame')) {
        try {
          const inner = frame.contentDocument;
          if (inner && frame.contentWindow.location.origin === window.location.origin) {
            found.push(inner);
          }
        } catch (crossOrigin) {
          // Another origin's frame is never looked into.
        }
      }
    }
    return found;
  }

  // Whether the user can see the field: laid out, not hidden by style, not transparent, inside
  // the page, enabled and not read-only; and, in a frame, the frame is visible too.
  function isVisible(field) {
    if (field.disabled || field.readOnly || field.type === 'hidden') {
      return false;
    }
    const view = field.ownerDocument.defaultView;
    const box = field.getBoundingClientRect();
    if (box.width < 2 || box.height < 2) {
      return false;
    }
    const page = field.ownerDocument.documentElement;
    if (box.right + view.scrollX <= 0 || box.bottom + view.scrollY <= 0
        || box.left + view.scrollX >= Math.max(page.scrollWidth, view.innerWidth)
        || box.top + view.scrollY >= Math.max(page.scrollHeight, view.innerHeight)) {
      return false;
    }
    for (let element = field; element; element = element.parentElement) {
      const style = view.getComputedStyle(element);
      if (style.display === 'none' || style.visibility === 'hidden' || style.visibility === 'collapse'
          || parseFloat(style.opacity) === 0) {
        return false;
      }
      if (style.clipPath === 'inset(50%)' || (style.clip && style.clip !== 'auto' && style.position === 'absolute')) {
        return false;
      }
    }
    const frame = view.frameElement;
    return frame ? isVisible(frame) : true;
  }

  const TEXT_TYPES = new Set(['', 'text', 'email', 'tel']);

  function isTextField(input) {
    return input.localName === 'input' && TEXT_TYPES.has((input.getAttribute('type') ?? '').toLowerCase());
  }

  // The visible password field, and the visible user name field before it (in its form, or the
  // document); without a password field, the field that asks for a user name alone.
  function loginFields() {
    for (const doc of documents()) {
      const inputs = Array.from(doc.querySelectorAll('input')).filter(isVisible);
      const password = inputs.find((input) => input.type === 'password');
      if (password) {
        const before = inputs.slice(0, inputs.indexOf(password))
          .filter((input) => isTextField(input) && (!password.form || input.form === password.form));
        return { username: before[before.length - 1] ?? null, password };
      }
      const username = inputs.find((input) => isTextField(input)
        && /user|login|email|account|name/i.test(`${input.autocomplete} ${input.name} ${input.id} ${input.type}`));
      if (username) {
        return { username, password: null };
      }
    }
    return { username: null, password: null };
  }

  // Sets a value as typing would, so that the page's scripts see it.
  function setValue(field, value) {
    const setter = Object.getOwnPropertyDescriptor(field.ownerDocument.defaultView.HTMLInputElement.prototype, 'value').set;
    field.focus();
    setter.call(field, value);
    field.dispatchEvent(new Event('input', { bubbles: true }));
    field.dispatchEvent(new Event('change', { bubbles: true }));
  }

  function fill(login) {
    const fields = loginFields();
    if (!fields.username && !fields.password) {
      notice('Corvelle found no visible login field on this page.');
      return;
    }
    if (fields.username) {
      setValue(fields.username, login.username);
    }
    if (fields.password) {
      setValue(fields.password, login.password);
    }
    offered = [];
  }

  // A short note at the top of the page, which goes by itself.
  function notice(text) {
    const host = document.createElement('corvelle-notice');
    const shadow = host.attachShadow({ mode: 'open' });
    const box = document.createElement('div');
    box.setAttribute('role', 'status');
    box.textContent = text;
    box.style.cssText = 'position:fixed;top:8px;right:8px;z-index:2147483647;max-width:360px;'
      + 'background:#fff;color:#000;border:1px solid #888;padding:8px 12px;font:13px sans-serif;'
      + 'box-shadow:0 2px 8px rgba(0,0,0,.3)';
    shadow.appendChild(box);
    document.documentElement.appendChild(host);
    setTimeout(() => host.remove(), 8000);
  }

  // Several logins: a short list by user name at the top of the page; a click fills one.
  function choose(logins) {
    const host = document.createElement('corvelle-choice');
    const shadow = host.attachShadow({ mode: 'closed' });
    const box = document.createElement('div');
    box.setAttribute('role', 'dialog');
    box.setAttribute('aria-label', 'Corvelle: choose a login');
    box.style.cssText = 'position:fixed;top:8px;right:8px;z-index:2147483647;background:#fff;'
      + 'color:#000;border:1px solid #888;padding:8px;font:13px sans-serif;'
      + 'box-shadow:0 2px 8px rgba(0,0,0,.3)';
    const title = document.createElement('div');
    title.textContent = 'Corvelle: choose the login to fill';
    box.appendChild(title);
    logins.forEach((login) => {
      const button = document.createElement('button');
      button.textContent = login.username === '' ? '(no user name)' : login.username;
      button.style.cssText = 'display:block;width:100%;text-align:left;margin-top:4px';
      button.addEventListener('click', (event) => {
        if (!event.isTrusted) {
          return;
        }
        host.remove();
        fill(login);
      });
      box.appendChild(button);
    });
    const close = () => { host.remove(); offered = []; };
    box.addEventListener('keydown', (event) => { if (event.key === 'Escape') close(); });
    shadow.appendChild(box);
    document.documentElement.appendChild(host);
    box.querySelector('button')?.focus();
  }

  function askForLogins() {
    return api.runtime.sendMessage({ type: 'logins' });
  }

  async function fillRequested() {
    const answer = await askForLogins();
    if (!answer || answer.error) {
      notice('Corvelle: ' + (answer?.message ?? 'no answer.'));
      return;
    }
    offered = answer.logins ?? [];
    if (offered.length === 0) {
      notice('Corvelle holds no login for this page.');
    } else if (offered.length === 1) {
      fill(offered[0]);
    } else {
      choose(offered);
    }
  }

  api.runtime.onMessage.addListener((message, sender, sendResponse) => {
    if (sender.id !== api.runtime.id || !message) {
      return false;
    }
    if (message.type === 'fill-requested') {
      fillRequested();
      return false;
    }
    if (message.type === 'list-requested') {
      askForLogins().then((answer) => {
        if (!answer || answer.error) {
          sendResponse(answer ?? { error: 'no-answer', message: 'Corvelle gave no answer.' });
          return;
        }
        offered = answer.logins ?? [];
        sendResponse({ count: offered.length, usernames: offered.map((login) => login.username) });
      });
      return true;
    }
    if (message.type === 'fill-chosen') {
      const login = offered[message.index];
      if (login) {
        fill(login);
      }
      return false;
    }
    return false;
  });

  // A submitted form with a password: Corvelle decides whether it is new, and asks the user.
  function submitted(event) {
    if (!event.isTrusted) {
      return;
    }
    const form = event.target;
    const password = Array.from(form.querySelectorAll('input[type=password]'))
      .find((input) => input.value !== '' && isVisible(input));
    if (!password) {
      return;
    }
    const inputs = Array.from(form.querySelectorAll('input')).filter(isVisible);
    const before = inputs.slice(0, inputs.indexOf(password)).filter(isTextField);
    const username = before[before.length - 1]?.value ?? '';
    api.runtime.sendMessage({ type: 'save', username, password: password.value }).catch(() => {});
  }

  function watch(doc) {
    doc.addEventListener('submit', submitted, true);
  }
  documents().forEach(watch);
  window.addEventListener('load', () => documents().forEach(watch));
})();

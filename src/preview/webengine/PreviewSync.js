// The live preview's half inside the page. Runs in the program's own script
// world of the preview browser (page scripts share the DOM but not this
// code), at document creation, after the script that opens the channel
// (tagloom2Channel, a promise of the QWebChannel). It talks to the program
// only through the channel object "tagloom2Preview"; page text arrives as
// signal data and is never run as code.
//
// From the program (signals):
//   patch(seq, html, from, oldEnd, newEnd)
//                          html is the whole page text with every start tag
//                          carrying data-tagloom2-src="start-end" (source
//                          offsets). from >= 0: the edit since the last text
//                          was plain text, [from, oldEnd) of it became
//                          [from, newEnd), and elements wholly outside it
//                          are taken as they are. The first patch after a load pairs the
//                          shown document with it; later ones apply what
//                          changed between
//                          the previous text and this one to the live DOM:
//                          text, attributes, nodes added or removed, and the
//                          text of <style> elements in the head. What page
//                          scripts did to the DOM is left alone unless the
//                          source of that spot changed. Answered by
//                          patched(seq, "patched") or patched(seq, "reload")
//                          when the change cannot be applied; the DOM may
//                          then be half patched and the program reloads.
//   highlight(offset)      outline the innermost element whose source range
//                          holds the offset and scroll it into view when it
//                          is off-screen; -1 takes the outline away.
//   styleSheetSaved(url)   a style sheet file was saved: every <link> to it
//                          loads it again, swapped in once loaded.
// To the program (slots):
//   ready(hasViewport, viewport)  the document has loaded and the channel is
//                          up; the content of its viewport meta.
//   patched(seq, result), clicked(offset) (a click outside design mode, the
//                          start offset of the innermost mapped element).
(function () {
  'use strict';
  var ATTR = 'data-tagloom2-src';
  var bridge = null;
  // The document parsed from the last patch's text. Each of its nodes holds
  // its node of the shown document in the property `shown` (our world's
  // own objects: the page never sees it), and each element its source
  // range in the attribute. The shown document never carries the range: an
  // edit moves the ranges of everything after it, which would otherwise
  // touch every later element on each key.
  var previous = null;
  var highlightAt = -1;
  var box = null;

  function Unpatchable(why) { this.why = why; }

  // Whether one node may stand for the other: the same kind, and for
  // elements the same tag, id and type.
  function same(a, b) {
    if (a.nodeType !== b.nodeType) return false;
    if (a.nodeType !== 1) return true;
    return a.tagName === b.tagName && a.getAttribute('id') === b.getAttribute('id') &&
           a.getAttribute('type') === b.getAttribute('type');
  }

  // ---- pairing the freshly loaded document with its text ----
  function pair(live, parsed) {
    parsed.shown = live;
    if (parsed.nodeType !== 1) return;
    var l = live.firstChild;
    for (var p = parsed.firstChild; p; p = p.nextSibling) {
      // Nodes a page script added while the page loaded are passed over.
      var m = l;
      while (m && !same(m, p)) m = m.nextSibling;
      if (!m) return;
      pair(m, p);
      l = m.nextSibling;
    }
  }

  // ---- applying the change between two parsed texts ----
  function live(node) {
    var l = node.shown;
    if (!l || !l.isConnected) throw new Unpatchable('unmapped');
    return l;
  }

  function importTree(parsed) {
    if (parsed.nodeType === 1 && (parsed.tagName === 'SCRIPT' || parsed.querySelector('script')))
      throw new Unpatchable('script');
    var copy = document.importNode(parsed, true);
    mapCopy(parsed, copy);
    if (copy.nodeType === 1) {
      copy.removeAttribute(ATTR);
      var marked = copy.querySelectorAll('[' + ATTR + ']');
      for (var i = 0; i < marked.length; ++i) marked[i].removeAttribute(ATTR);
    }
    return copy;
  }

  function mapCopy(parsed, copy) {
    parsed.shown = copy;
    for (var p = parsed.firstChild, c = copy.firstChild; p && c; p = p.nextSibling, c = c.nextSibling) mapCopy(p, c);
  }

  function attributesDiffer(before, after) {
    var a = after.attributes;
    if (a.length !== before.attributes.length) return true;
    for (var i = 0; i < a.length; ++i)
      if (a[i].name !== ATTR && before.getAttribute(a[i].name) !== a[i].value) return true;
    return false;
  }

  function syncAttributes(before, after, target) {
    var a = after.attributes, b = before.attributes, i;
    for (i = 0; i < a.length; ++i)
      if (a[i].name !== ATTR && before.getAttribute(a[i].name) !== a[i].value) target.setAttribute(a[i].name, a[i].value);
    for (i = b.length - 1; i >= 0; --i)
      if (!after.hasAttribute(b[i].name)) target.removeAttribute(b[i].name);
  }

  // The edit of the running patch when it was plain text, else null.
  var edit = null;

  // Whether an element lies wholly before or wholly after the edit, in the
  // last text and in this one alike: it parses as it did.
  function untouched(before, after) {
    var rb = range(before), ra = range(after);
    if (!rb || !ra) return false;
    if (rb[1] <= edit.from) return ra[0] === rb[0] && ra[1] === rb[1];
    if (rb[0] >= edit.oldEnd) return ra[0] === rb[0] + edit.shift && ra[1] === rb[1] + edit.shift;
    return false;
  }

  // The new text's nodes of an untouched element stand for the same shown
  // nodes as the old text's.
  function carry(before, after) {
    after.shown = before.shown;
    var b = before.firstChild, a = after.firstChild;
    for (; b && a; b = b.nextSibling, a = a.nextSibling) carry(b, a);
    if (a || b) throw new Unpatchable('parsed apart');
  }

  // Only what changed needs the shown node: a node a page script has
  // replaced (a counter's text) stays as the script left it.
  function update(before, after) {
    if (edit && after.nodeType === 1 && untouched(before, after)) {
      carry(before, after);
      return;
    }
    after.shown = before.shown;
    if (after.nodeType !== 1) {
      if (before.nodeValue !== after.nodeValue) live(before).nodeValue = after.nodeValue;
      return;
    }
    if (attributesDiffer(before, after)) syncAttributes(before, after, live(before));
    children(before, after);
  }

  // How far ahead a lost node is looked for before it counts as removed or
  // new; bounds the work of one edit on a long list of siblings.
  var WINDOW = 64;

  // Nodes taken out by recent patches, still whole with what the page and
  // the reader did to them: a line cut and pasted elsewhere comes back as
  // the same node, with its typed text and its listeners. Oldest first.
  var parked = [];
  var PARKED_MAX = 64;

  function findAhead(node, from) {
    for (var n = from, i = 0; n && i < WINDOW; n = n.nextSibling, ++i) if (!n.taken && same(n, node)) return n;
    return null;
  }

  // The markup of a parsed element without its source range, which moves
  // with every edit above it.
  function markup(el) {
    return el.outerHTML.replace(/ data-tagloom2-src="[0-9]+-[0-9]+"/g, '');
  }

  // Whether the parsed element `was` (a node of the previous text) is the
  // one `now` stands for elsewhere: the same tag with the same id, the same
  // form field name, or else the very same markup.
  function sameElement(was, now) {
    if (was.nodeType !== 1 || !same(was, now)) return false;
    if (now.getAttribute('id') !== null) return true;
    var name = now.getAttribute('name');
    if (name !== null) return was.getAttribute('name') === name;
    return markup(was) === markup(now);
  }

  // The previous text's node, further on among the same siblings or taken
  // out by a recent patch, whose shown node can be moved to where `node`
  // now is.
  function movable(node, from) {
    if (node.nodeType !== 1) return null;
    for (var n = from, i = 0; n && i < WINDOW; n = n.nextSibling, ++i)
      if (!n.taken && sameElement(n, node) && n.shown && n.shown.isConnected) return n;
    for (var j = parked.length - 1; j >= 0; --j)
      if (sameElement(parked[j], node)) return parked.splice(j, 1)[0];
    return null;
  }

  function park(node) {
    if (node.nodeType !== 1) return;
    parked.push(node);
    if (parked.length > PARKED_MAX) parked.shift();
  }

  function children(before, after) {
    var b = before.firstChild, a = after.firstChild, last = null;
    function skipTaken() { while (b && b.taken) b = b.nextSibling; }
    function insert(node) {
      skipTaken();
      var target = live(before), ref;
      if (b) ref = live(b);
      else if (last) {
        if (last.parentNode !== target) throw new Unpatchable('moved');
        ref = last.nextSibling;
      } else ref = null;
      var was = movable(node, b ? b.nextSibling : null);
      if (was) {
        // The shown node moves, and then takes what changed in its text.
        var moved = was.shown;
        was.taken = true;
        target.insertBefore(moved, ref);
        // Its ranges may be those of an older text: it is compared whole.
        var narrowed = edit;
        edit = null;
        try { update(was, node); } finally { edit = narrowed; }
        last = moved;
        return true;
      }
      var copy = importTree(node);
      target.insertBefore(copy, ref);
      last = copy;
      return false;
    }
    function remove(node) {
      var l = live(node);
      l.parentNode.removeChild(l);
      park(node);
    }
    for (;;) {
      skipTaken();
      if (!a && !b) break;
      if (!a) { remove(b); b = b.nextSibling; continue; }
      if (!b) { insert(a); a = a.nextSibling; continue; }
      if (same(a, b)) {
        update(b, a);
        last = a.shown || last;
        a = a.nextSibling; b = b.nextSibling;
        continue;
      }
      var aLater = findAhead(b, a.nextSibling); // b comes back later: a is new
      var bLater = findAhead(a, b.nextSibling); // a was further on: b is gone
      if (aLater && !bLater) { insert(a); a = a.nextSibling; }
      else if (bLater && !aLater) { remove(b); b = b.nextSibling; }
      // Text between elements is dropped or added rather than elements
      // moved around it.
      else if (b.nodeType === 3 && a.nodeType !== 3) { remove(b); b = b.nextSibling; }
      else if (a.nodeType === 3 && b.nodeType !== 3) { insert(a); a = a.nextSibling; }
      else {
        // Both come back further on: a moved up from there keeps b where it
        // is; anything else replaces b.
        var moved = insert(a);
        a = a.nextSibling;
        if (!moved) { skipTaken(); if (b) { remove(b); b = b.nextSibling; } }
      }
    }
  }

  function styles(doc) { return doc.head ? doc.head.querySelectorAll('style') : []; }

  function apply(fresh) {
    var oldStyles = styles(previous), newStyles = styles(fresh);
    if (oldStyles.length !== newStyles.length) throw new Unpatchable('head');
    for (var i = 0; i < newStyles.length; ++i) {
      if (oldStyles[i].textContent !== newStyles[i].textContent) live(oldStyles[i]).textContent = newStyles[i].textContent;
      newStyles[i].shown = oldStyles[i].shown;
    }
    syncAttributes(previous.documentElement, fresh.documentElement, document.documentElement);
    if (!previous.body || !fresh.body || !document.body) throw new Unpatchable('body');
    update(previous.body, fresh.body);
  }

  // The first element whose top edge is in the view, and where: an edit
  // above it must not move what the reader sees.
  function readerPlace() {
    if (window.scrollY <= 0 || !document.body) return null;
    var all = document.body.getElementsByTagName('*');
    for (var i = 0; i < all.length; ++i) {
      var r = all[i].getBoundingClientRect();
      if (r.height > 0 && r.top >= 0) return {element: all[i], top: r.top};
    }
    return null;
  }

  function keepPlace(place) {
    if (!place || !place.element.isConnected) return;
    var moved = place.element.getBoundingClientRect().top - place.top;
    if (moved) window.scrollBy(0, moved);
  }

  // ---- a plain edit inside one element ----
  // Typing changes the text of one element. Parsing the whole page again
  // and pairing every node of it with the shown one costs more than the
  // rest of the key's way to the screen; that element alone is parsed
  // instead, from its part of the new text.

  // Elements whose text, parsed on its own, may land elsewhere than in the
  // page (text in a table is moved before it), or that are the page itself.
  var WHOLE_PAGE_ONLY = new Set(['HTML', 'HEAD', 'BODY', 'TABLE', 'TBODY', 'THEAD', 'TFOOT', 'TR', 'COLGROUP',
                                 'SELECT', 'FRAMESET', 'TEMPLATE', 'SCRIPT', 'NOSCRIPT', 'IFRAME', 'OBJECT']);

  // The innermost element among `all` (the ranged elements of `previous`,
  // in source order) whose source holds the edit.
  function editedElement(all) {
    var lo = 0, hi = all.length - 1, found = -1;
    while (lo <= hi) {
      var mid = (lo + hi) >> 1, r = range(all[mid]);
      if (r && r[0] < edit.from) { found = mid; lo = mid + 1; } else hi = mid - 1;
    }
    for (var el = found >= 0 ? all[found] : null; el; el = el.parentElement) {
      var er = range(el);
      if (er && er[0] < edit.from && edit.oldEnd < er[1]) return el;
    }
    return null;
  }

  // The part of the new text from the start tag of the element now at
  // [start, end) to the next start tag after it.
  function sourceOf(html, start, end) {
    var needle = ATTR + '="' + start + '-' + end + '"';
    var at = html.indexOf(needle);
    if (at < 0) return null;
    var begin = html.lastIndexOf('<', at);
    var later = new RegExp(ATTR + '="([0-9]+)-', 'g');
    later.lastIndex = at + needle.length;
    for (var m; (m = later.exec(html));)
      if (parseInt(m[1], 10) >= end) return html.slice(begin, html.lastIndexOf('<', m.index));
    return html.slice(begin);
  }

  // Whether the two parsed elements hold the same nodes but for the text of
  // their own text and comment nodes; their elements start and end where
  // the edit leaves them.
  function sameButText(was, now) {
    if (!same(was, now) || was.childNodes.length !== now.childNodes.length) return false;
    for (var b = was.firstChild, a = now.firstChild; b; b = b.nextSibling, a = a.nextSibling) {
      if (!same(b, a)) return false;
      if (b.nodeType === 1 && !untouched(b, a)) return false;
    }
    return true;
  }

  // True when the edit was applied this way; false, with nothing changed,
  // when the whole page must be parsed.
  function patchElement(html) {
    if (!edit || !previous) return false;
    // Only the body's nodes are all paired with shown ones; the head's
    // styles are swapped whole by the page's parse.
    var all = previous.documentElement.querySelectorAll('[' + ATTR + ']');
    var was = editedElement(all);
    if (!was || WHOLE_PAGE_ONLY.has(was.tagName) || !previous.body || !previous.body.contains(was)) return false;
    var r = range(was);
    var part = sourceOf(html, r[0], r[1] + edit.shift);
    if (part === null) return false;
    var holder = previous.createElement('template');
    holder.innerHTML = part;
    var now = holder.content.firstChild;
    var nr = now && now.nodeType === 1 ? range(now) : null;
    if (!nr || nr[0] !== r[0] || nr[1] !== r[1] + edit.shift || !sameButText(was, now)) return false;
    now = previous.adoptNode(now);
    try {
      carry(was, now);
    } catch (e) {
      return false; // a child parsed otherwise on its own
    }
    var place = readerPlace();
    if (attributesDiffer(was, now)) syncAttributes(was, now, live(was));
    for (var b = was.firstChild, a = now.firstChild; b; b = b.nextSibling, a = a.nextSibling)
      if (b.nodeType !== 1 && b.nodeValue !== a.nodeValue) live(b).nodeValue = a.nodeValue;
    // The rest of `previous` takes the new text's offsets: what follows the
    // edit moves by its length, and the elements around it grow by it.
    for (var i = 0; i < all.length; ++i) {
      var er = range(all[i]);
      if (!er || er[1] <= edit.from) continue;
      if (er[0] >= edit.oldEnd) er[0] += edit.shift;
      er[1] += edit.shift;
      all[i].setAttribute(ATTR, er[0] + '-' + er[1]);
    }
    was.parentNode.replaceChild(now, was);
    keepPlace(place);
    return true;
  }

  function patch(seq, html, from, oldEnd, newEnd) {
    var result = 'patched';
    edit = from >= 0 ? {from: from, oldEnd: oldEnd, shift: newEnd - oldEnd} : null;
    try {
      if (!patchElement(html)) {
        var fresh = new DOMParser().parseFromString(html, 'text/html');
        if (!previous) pair(document.documentElement, fresh.documentElement);
        else {
          var place = readerPlace();
          apply(fresh);
          keepPlace(place);
        }
        previous = fresh;
      }
      ranged = null;
    } catch (e) {
      console.warn('tagloom2: the preview reloads: ' + (e instanceof Unpatchable ? e.why : e));
      result = 'reload';
      previous = null;
    }
    bridge.patched(seq, result);
    // The outline follows its element, after the answer: placing it lays
    // the page out at once.
    if (previous && highlightAt >= 0) highlight(highlightAt, false);
  }

  // ---- caret highlight ----
  function range(el) {
    var r = el.getAttribute && el.getAttribute(ATTR);
    if (!r) return null;
    var dash = r.indexOf('-');
    return [parseInt(r.slice(0, dash), 10), parseInt(r.slice(dash + 1), 10)];
  }

  var ranged = null; // the body's elements of `previous` in source order

  // The innermost shown element whose source range holds the offset.
  function elementAt(offset) {
    if (!previous || !previous.body) return null;
    if (!ranged) ranged = previous.body.querySelectorAll('[' + ATTR + ']');
    var lo = 0, hi = ranged.length - 1, found = -1;
    while (lo <= hi) {
      var mid = (lo + hi) >> 1, r = range(ranged[mid]);
      if (r && r[0] <= offset) { found = mid; lo = mid + 1; } else hi = mid - 1;
    }
    for (var el = found >= 0 ? ranged[found] : null; el && el !== previous.body; el = el.parentElement) {
      var er = range(el), shown = el.shown;
      if (er && offset >= er[0] && offset < er[1] && shown && shown.isConnected && shown.getClientRects().length)
        return shown;
    }
    return null;
  }

  function highlight(offset, scroll) {
    highlightAt = offset;
    var el = offset >= 0 ? elementAt(offset) : null;
    if (!el) {
      if (box) box.style.display = 'none';
      return;
    }
    if (!box || !box.isConnected) {
      box = document.createElement('tagloom2-caret');
      box.setAttribute('style', 'all: initial');
      document.documentElement.appendChild(box);
    }
    var r = el.getBoundingClientRect();
    var s = box.style;
    s.setProperty('position', 'absolute', 'important');
    s.setProperty('pointer-events', 'none', 'important');
    s.setProperty('z-index', '2147483647', 'important');
    s.setProperty('outline', '2px solid #f08c00', 'important');
    s.setProperty('background', 'rgba(255, 200, 0, 0.12)', 'important');
    s.setProperty('display', 'block', 'important');
    s.setProperty('left', (r.left + window.scrollX - 2) + 'px', 'important');
    s.setProperty('top', (r.top + window.scrollY - 2) + 'px', 'important');
    s.setProperty('width', (r.width + 4) + 'px', 'important');
    s.setProperty('height', (r.height + 4) + 'px', 'important');
    if (scroll && (r.bottom < 0 || r.top > window.innerHeight || r.right < 0 || r.left > window.innerWidth))
      el.scrollIntoView({block: 'center', inline: 'nearest'});
  }

  // ---- linked style sheets saved by the program ----
  function withoutQuery(url) { return url.split('#')[0].split('?')[0]; }

  function styleSheetSaved(url) {
    var links = document.querySelectorAll('link[rel~="stylesheet" i][href]');
    for (var i = 0; i < links.length; ++i) {
      var old = links[i];
      if (withoutQuery(old.href) !== url) continue;
      var fresh = old.cloneNode(false);
      fresh.href = url + '?tagloom2=' + Date.now();
      // The old sheet stays until the new one is in: no unstyled moment.
      fresh.addEventListener('load', function () { this.remove(); }.bind(old));
      fresh.addEventListener('error', function () { this.remove(); }.bind(fresh));
      old.after(fresh);
    }
  }

  // ---- start ----
  function viewport() {
    var m = document.querySelector('meta[name="viewport" i]');
    return m ? m.getAttribute('content') || '' : null;
  }

  function start() {
    var v = viewport();
    bridge.ready(v !== null, v || '');
  }

  document.addEventListener('click', function (e) {
    if (!bridge || document.designMode === 'on') return;
    if (!previous || !previous.body) return;
    // The innermost mapped element around the target: among the elements
    // of the text, the one shown as an ancestor that starts last.
    var around = new Set();
    for (var t = e.target; t && t.nodeType === 1; t = t.parentElement) around.add(t);
    if (!ranged) ranged = previous.body.querySelectorAll('[' + ATTR + ']');
    for (var i = ranged.length - 1; i >= 0; --i) {
      if (!around.has(ranged[i].shown)) continue;
      var r = range(ranged[i]);
      if (r) { bridge.clicked(r[0]); return; }
    }
    var b = range(previous.body);
    if (b && around.has(previous.body.shown)) bridge.clicked(b[0]);
  }, true);
  window.addEventListener('resize', function () { if (highlightAt >= 0) highlight(highlightAt, false); });

  tagloom2Channel.then(function (channel) {
    bridge = channel.objects.tagloom2Preview;
    bridge.patch.connect(patch);
    bridge.highlight.connect(function (offset) { highlight(offset, true); });
    bridge.styleSheetSaved.connect(styleSheetSaved);
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
    else start();
  });
})();

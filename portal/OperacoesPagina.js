// Element operations on the page being shown. They run in the page's own script world, so
// that the handlers the portal's pages set (onchange, onblur) are visible as properties, and
// they never wait: each acts on the document as it is at the moment of the call.
// Text comparisons upper-case ASCII letters only, as the portal's old browser did.
var P = (function () {
    'use strict';

    function asc(s) {
        return String(s === undefined || s === null ? '' : s).replace(/[a-z]+/g, function (m) {
            return m.toUpperCase();
        });
    }
    function texto(el) {
        var t = el.innerText;
        return t === undefined || t === null ? String(el.textContent || '') : String(t);
    }
    function todos() {
        return document.all;
    }
    function elementosDoFormulario() {
        var f = document.forms[0];
        return f ? f.elements : [];
    }
    function nomeDe(el) {
        return el.getAttribute ? el.getAttribute('name') || '' : '';
    }
    function falta(o) {
        throw new Error('Elemento "' + o + '" não encontrado na página');
    }
    // getElementById of the portal's old browser also answered an element by its name: a
    // missing id falls back to the first element of that name, in any letter case.
    function porId(id) {
        var el = document.getElementById(id);
        if (el)
            return el;
        var alvo = asc(id), l = todos();
        for (var i = 0; i < l.length; i++)
            if (asc(nomeDe(l[i])) === alvo)
                return l[i];
        return null;
    }
    function porNome(nome) {
        var alvo = asc(nome), l = todos(), r = [];
        for (var i = 0; i < l.length; i++)
            if (asc(nomeDe(l[i])) === alvo)
                r.push(l[i]);
        return r;
    }
    // A file input opens its chooser only on a real user click: the window performs that
    // click at the element's place on the screen.
    function clica(el) {
        if (el.tagName === 'INPUT' && asc(el.type) === 'FILE') {
            el.scrollIntoView({block: 'center'});
            var r = el.getBoundingClientRect();
            return {nativo: [r.left + r.width / 2, r.top + r.height / 2]};
        }
        el.click();
        return true;
    }
    function manipulador(el, evento) {
        var nome = 'on' + String(evento).toLowerCase();
        if (typeof el[nome] === 'function') {
            el[nome]();
            return true;
        }
        return false;
    }

    return {
        ElementClick: function (id, indice) {
            if (indice === -1) {
                var el = porId(id);
                if (!el)
                    falta(id);
                return clica(el);
            }
            var l = porNome(id);
            if (indice < 0 || indice >= l.length)
                falta(id + '[' + indice + ']');
            return clica(l[indice]);
        },
        ElementClickByTag: function (tag, indice) {
            var alvo = asc(tag), l = todos(), n = 0;
            for (var i = 0; i < l.length; i++)
                if (asc(l[i].tagName) === alvo && ++n === indice)
                    return clica(l[i]);
            return false;
        },
        ElementClickByTitle: function (titulo, indice) {
            var alvo = asc(titulo), l = todos(), n = 0;
            for (var i = 0; i < l.length; i++)
                if (asc(l[i].getAttribute('title')) === alvo && ++n === indice)
                    return clica(l[i]);
            return false;
        },
        ElementSetAttribute: function (id, atributo, valor) {
            var el = porId(id);
            if (!el)
                falta(id);
            el.setAttribute(atributo, valor);
            return true;
        },
        ElementSelect: function (tipo, valor) {
            var l = elementosDoFormulario(), n = 0;
            for (var i = 0; i < l.length; i++)
                if (asc(l[i].tagName) === asc(tipo) && asc(l[i].value) === asc(valor)) {
                    l[i].click();
                    n++;
                }
            return n;
        },
        InputValue: function (tipo, nome, valor, porIdentificador) {
            var l = elementosDoFormulario(), n = 0;
            for (var i = 0; i < l.length; i++) {
                var chave = porIdentificador ? l[i].id : nomeDe(l[i]);
                if (asc(l[i].tagName) === asc(tipo) && asc(chave) === asc(nome)) {
                    l[i].value = valor;
                    n++;
                }
            }
            return n;
        },
        GetTagValue: function (tag, prefixo, maximo) {
            var alvo = asc(tag), p = asc(prefixo), l = todos();
            if (maximo < 0)
                return '';
            for (var i = 0; i < l.length; i++) {
                if (asc(l[i].tagName) !== alvo)
                    continue;
                var t = texto(l[i]);
                if (p !== '' && asc(t.substring(0, p.length)) !== p)
                    continue;
                if (maximo > 0 && (t.length > maximo || t.trim() === ''))
                    continue;
                return t.trim();
            }
            return '';
        },
        CountElementsByTitle: function (titulo) {
            var alvo = asc(String(titulo).trim()), l = todos(), n = 0;
            for (var i = 0; i < l.length; i++)
                if (asc(String(l[i].getAttribute('title') || '').trim()) === alvo)
                    n++;
            return n;
        },
        ObjBlur: function (id) {
            var alvo = asc(String(id).trim()), l = todos();
            for (var i = 0; i < l.length; i++)
                if (asc(l[i].id) === alvo) {
                    if (!manipulador(l[i], 'blur'))
                        throw new Error('Elemento "' + id + '" não tem tratamento de saída');
                    return true;
                }
            return false;
        },
        // The value of the first element of that name, any letter case; empty when none.
        ValorPorNome: function (nome) {
            var l = porNome(nome);
            return l.length && l[0].value !== undefined && l[0].value !== null ? String(l[0].value) : '';
        },
        // The page's markup as the server sent it and the scripts changed it.
        Marcacao: function () {
            return String(document.documentElement.outerHTML);
        },
        Endereco: function () {
            return String(window.location.href);
        },
        ScrollToBottom: function () {
            window.scrollBy(0, window.screen.height);
            return true;
        },
        // The walk of the flows: every element of the page in document order, read once.
        Elementos: function () {
            var l = todos(), r = [];
            for (var i = 0; i < l.length; i++) {
                var el = l[i];
                r.push({
                    tag: asc(el.tagName),
                    id: el.id || '',
                    nome: nomeDe(el),
                    titulo: el.getAttribute('title') || '',
                    src: String(el.getAttribute('src') || '').trim(),
                    texto: texto(el).trim()
                });
            }
            return r;
        },
        ClicaPosicao: function (i) {
            var l = todos();
            if (i < 0 || i >= l.length)
                falta('#' + i);
            return clica(l[i]);
        },
        AtributoPosicao: function (i, atributo, valor) {
            var l = todos();
            if (i < 0 || i >= l.length)
                falta('#' + i);
            l[i].setAttribute(atributo, valor);
            return true;
        },
        // Runs the element's own handler for the event; without one, the event is dispatched
        // so that listeners added by the page still hear it.
        EventoPosicao: function (i, evento) {
            var l = todos();
            if (i < 0 || i >= l.length)
                falta('#' + i);
            if (!manipulador(l[i], evento))
                l[i].dispatchEvent(new Event(String(evento).toLowerCase(), {bubbles: true}));
            return true;
        }
    };
})();

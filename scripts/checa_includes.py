#!/usr/bin/env python3
"""Checks every project #include against the links of the target that compiles it.

A file may include a header of its own target or of a target it links, directly or through
others. A core library (a *_nucleo library) neither shows nor asks: none of its files calls the
message service (mensagens()) or the handler that shows a failure (executaComAviso); comments
may name them. The table of targets (folder, sources, links) is written by
CMake into the build folder as ligacoes.txt. Usage: checa_includes.py <build folder>
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
MENSAGENS = re.compile(r'\bmensagens\(\)')
AVISO = re.compile(r'\bexecutaComAviso\b')
# A raw string, a string or character literal (kept), or a comment (dropped).
TRECHOS = re.compile(r'(R"([^(\s]*)\(.*?\)\2"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\')'
                     r'|//[^\n]*|/\*.*?\*/', re.S)


def sem_comentarios(texto):
    return TRECHOS.sub(lambda m: m.group(1) or ' ', texto)


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    raiz = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    tabela = os.path.join(sys.argv[1], 'ligacoes.txt')
    alvos = {}
    dono = {}  # file path from the root -> targets that list it
    for linha in open(tabela, encoding='utf-8'):
        partes = linha.rstrip('\n').split('\t')
        if len(partes) != 4:
            continue
        alvo, pasta, fontes, ligados = partes
        alvos[alvo] = {'pasta': pasta, 'ligados': set(filter(None, ligados.split(';')))}
        for f in filter(None, fontes.split(';')):
            if os.path.isabs(f):
                f = os.path.relpath(f, raiz)
            else:
                f = os.path.normpath(os.path.join(pasta, f))
            dono.setdefault(f, set()).add(alvo)
    # Headers no target lists belong to the library of their folder.
    biblioteca_da_pasta = {}
    for alvo, a in alvos.items():
        biblioteca_da_pasta.setdefault(a['pasta'], set()).add(alvo)

    def donos_do_cabecalho(caminho):
        if caminho in dono:
            return dono[caminho]
        return biblioteca_da_pasta.get(os.path.dirname(caminho), set())

    faltas = []
    for arquivo, quem in sorted(dono.items()):
        completo = os.path.join(raiz, arquivo)
        if not os.path.isfile(completo):
            continue
        texto = open(completo, encoding='utf-8', errors='replace').read()
        codigo = sem_comentarios(texto)
        for alvo in sorted(quem):
            nucleo = alvo.endswith('_nucleo') and not alvos[alvo]['pasta'].startswith('tests')
            if not nucleo:
                continue
            for expressao, nome in ((MENSAGENS, 'mensagens()'), (AVISO, 'executaComAviso')):
                if expressao.search(codigo):
                    faltas.append(f'{arquivo} ({alvo}): a core library calls {nome}; it '
                                  f'returns what happened and the form shows it')
        for inc in INCLUDE.findall(texto):
            if not os.path.isfile(os.path.join(raiz, inc)):
                continue  # generated (ui_*.h, moc) or outside the tree
            donos = donos_do_cabecalho(os.path.normpath(inc))
            if not donos:
                faltas.append(f'{arquivo}: includes {inc}, which no target owns')
                continue
            for alvo in quem:
                alcancaveis = alvos[alvo]['ligados'] | {alvo}
                if not (donos & alcancaveis):
                    faltas.append(f'{arquivo} ({alvo}): includes {inc} of '
                                  f'{", ".join(sorted(donos))}, which {alvo} does not link')
    for f in faltas:
        print(f)
    if faltas:
        print(f'{len(faltas)} fault(s): includes without a link or cores that show',
              file=sys.stderr)
        return 1
    print(f'includes checked: {len(dono)} files, every one reaches what it includes; '
          f'no core library calls mensagens() or executaComAviso')
    return 0


if __name__ == '__main__':
    sys.exit(main())

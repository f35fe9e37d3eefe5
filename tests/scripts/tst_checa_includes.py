#!/usr/bin/env python3
"""The include check (scripts/checa_includes.py) on a table of targets made for each case: a
core library that calls the message service or the handler that shows a failure is refused, a
form that calls them and a core that only names them in a comment pass."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts',
                      'checa_includes.py')

NUCLEO_QUE_AVISA = '''
bool CalcTotal(const LadoLote &lado, const QString &id)
{
    return executaComAviso(QStringLiteral("CALCULAR O SALDO DO ") + lado.sigla,
                           lado.unidadeRegistro,
                           [&] { gravaTotais(bancoConectado(), lado, id); });
}
'''
NUCLEO_QUE_PERGUNTA = '''
void apaga()
{
    if (mensagens().pergunta(QStringLiteral("Apagar?")) != Mensagens::Resposta::Sim)
        return;
}
'''
NUCLEO_QUE_LANCA = '''
// Throws; the form runs it through executaComAviso, and never asks through mensagens().
/* executaComAviso(acao, unidade, f) is the form's */
TotaisRegistro CalcTotal(const LadoLote &lado, const QString &id)
{
    const char *nota = "http://exemplo/*";
    return gravaTotais(bancoConectado(), lado, id);
}
'''
FORMULARIO = '''
void Form::salva()
{
    executaComAviso(QStringLiteral("GRAVAR"), QStringLiteral("uForm"), [&] { grava(); });
}
'''


def verifica(nucleo, formulario=FORMULARIO):
    """Runs the check over a core library holding `nucleo` and a form library over it holding
    `formulario`; returns (exit code, output)."""
    with tempfile.TemporaryDirectory() as pasta:
        build = os.path.join(pasta, 'build')
        os.makedirs(build)
        linhas = []
        for alvo, sub, arquivo, texto, ligados in (
                ('exemplo_nucleo', 'exemplo/nucleo', 'Totais.cpp', nucleo, ''),
                ('exemplo_janelas', 'exemplo/janelas', 'Form.cpp', formulario, 'exemplo_nucleo')):
            dir_alvo = os.path.join(pasta, sub)
            os.makedirs(dir_alvo)
            caminho = os.path.join(dir_alvo, arquivo)
            with open(caminho, 'w', encoding='utf-8') as f:
                f.write(texto)
            linhas.append('\t'.join((alvo, dir_alvo, caminho, ligados)))
        with open(os.path.join(build, 'ligacoes.txt'), 'w', encoding='utf-8') as f:
            f.write('\n'.join(linhas) + '\n')
        r = subprocess.run([sys.executable, SCRIPT, build], capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr


class NucleoQueMostra(unittest.TestCase):
    def test_casos(self):
        casos = (
            ('executaComAviso num núcleo', NUCLEO_QUE_AVISA, 'executaComAviso'),
            ('mensagens() num núcleo', NUCLEO_QUE_PERGUNTA, 'mensagens()'),
            ('só nomeados em comentários', NUCLEO_QUE_LANCA, None),
        )
        for nome, nucleo, recusado in casos:
            with self.subTest(nome):
                codigo, saida = verifica(nucleo)
                if recusado is None:
                    self.assertEqual(codigo, 0, saida)
                else:
                    self.assertEqual(codigo, 1, saida)
                    self.assertIn(f'(exemplo_nucleo): a core library calls {recusado}', saida)
                    self.assertIn('Totais.cpp', saida)
                # The form above the core may show: it is never named.
                self.assertNotIn('Form.cpp', saida)


if __name__ == '__main__':
    unittest.main()

#!/usr/bin/env python3
"""The first start's script keeps the screen when the start fails, with only the virtual X
server and Python at hand: a program that never opens its first question, or ends at once,
fails the script, and the screen is kept as a PNG picture. The converter reads the screen file
of the X server (XWD) in its common pixel layouts."""
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts')
sys.path.insert(0, SCRIPTS)
import xwd_png  # noqa: E402


def le_png(dados):
    """(width, height, RGB rows) of an 8-bit RGB PNG without filters, as xwd_png writes it."""
    assert dados[:8] == b'\x89PNG\r\n\x1a\n'
    pos, idat, cab = 8, b'', None
    while pos < len(dados):
        (n,) = struct.unpack('>I', dados[pos:pos + 4])
        tipo, conteudo = dados[pos + 4:pos + 8], dados[pos + 8:pos + 8 + n]
        if tipo == b'IHDR':
            cab = struct.unpack('>IIBBBBB', conteudo)
        elif tipo == b'IDAT':
            idat += conteudo
        pos += 12 + n
    largura, altura = cab[0], cab[1]
    cru = zlib.decompress(idat)
    passo = 1 + largura * 3
    return largura, altura, [cru[y * passo + 1:(y + 1) * passo] for y in range(altura)]


def xwd(largura, altura, bits, mascaras, pixels, ordem=0):
    """An XWD file (ZPixmap) of the pixel values given, row by row."""
    bytes_pixel = bits // 8
    bytes_linha = largura * bytes_pixel
    nome = b'tela\x00'
    cabecalho = struct.pack('>25I', 100 + len(nome), 7, 2, 24, largura, altura, 0, ordem, 32, 0,
                            32, bits, bytes_linha, 4, *mascaras, 8, 256, 0, largura, altura, 0,
                            0, 0)
    corpo = b''.join(v.to_bytes(bytes_pixel, 'little' if ordem == 0 else 'big') for v in pixels)
    return cabecalho + nome + corpo


class Conversor(unittest.TestCase):
    def test_cores_em_cada_formato(self):
        vermelho, verde, azul, branco = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)
        casos = [
            ('32 bits, blue first', 32, (0xFF0000, 0xFF00, 0xFF),
             [0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF], 0),
            ('32 bits, most significant first', 32, (0xFF0000, 0xFF00, 0xFF),
             [0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF], 1),
            ('16 bits, 5-6-5', 16, (0xF800, 0x07E0, 0x001F), [0xF800, 0x07E0, 0x001F, 0xFFFF], 0),
        ]
        for nome, bits, mascaras, pixels, ordem in casos:
            with self.subTest(nome):
                largura, altura, linhas = xwd_png.le_xwd(xwd(2, 2, bits, mascaras, pixels, ordem))
                png = xwd_png.escreve_png(largura, altura, linhas)
                l, a, lidas = le_png(png)
                self.assertEqual((l, a), (2, 2))
                self.assertEqual(lidas, [bytes(vermelho + verde), bytes(azul + branco)])

    def test_arquivo_que_nao_e_xwd(self):
        for nome, dados in [('short', b'\x00' * 20),
                            ('cut short', xwd(4, 4, 32, (0xFF0000, 0xFF00, 0xFF), [0] * 16)[:-8])]:
            with self.subTest(nome), self.assertRaises(ValueError):
                xwd_png.le_xwd(dados)


class PrimeiraPartidaQueFalha(unittest.TestCase):
    """The script run on stand-ins of the program, each step allowed two seconds."""

    def roda(self, programa):
        with tempfile.TemporaryDirectory() as pasta:
            falso = os.path.join(pasta, 'praventum')
            with open(falso, 'w') as f:
                f.write('#!/bin/sh\n' + programa + '\n')
            os.chmod(falso, 0o755)
            saida = os.path.join(pasta, 'saida')
            ambiente = dict(os.environ, PRIMEIRA_PARTIDA_LIMITE='2')
            r = subprocess.run(['bash', os.path.join(SCRIPTS, 'primeira_partida.sh'), falso, saida],
                               capture_output=True, text=True, env=ambiente, timeout=120)
            imagem = os.path.join(saida, 'primeira_partida_falha.png')
            png = open(imagem, 'rb').read() if os.path.exists(imagem) else None
            return r, png

    def test_tela_guardada(self):
        casos = [('no window', 'sleep 30', 'no window "Caminho do Banco de Dados"'),
                 ('ends at once', 'exit 3', 'the program ended while waiting')]
        for nome, programa, motivo in casos:
            with self.subTest(nome):
                r, png = self.roda(programa)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn(motivo, r.stderr)
                self.assertIn('screen saved in', r.stderr)
                self.assertIsNotNone(png)
                largura, altura, _ = le_png(png)
                self.assertEqual((largura, altura), (1366, 768))


if __name__ == '__main__':
    unittest.main()

#!/usr/bin/env python3
"""Turns the screen of a virtual X server into a PNG picture.

Xvfb started with -fbdir keeps its screen in a file of the X window dump format (XWD); this
reads that file and writes a PNG, with nothing but Python's own library, so that a screen can
be kept on a machine that has no capture program.
    scripts/xwd_png.py <Xvfb_screen0> <picture.png>
"""
import struct
import sys
import zlib


def _deslocamento(mascara):
    """The shift and width of a colour mask (0x00ff0000 -> 16, 8)."""
    if mascara == 0:
        return 0, 0
    desloca = (mascara & -mascara).bit_length() - 1
    return desloca, bin(mascara).count("1")


def le_xwd(dados):
    """(width, height, rows of RGB bytes) of an XWD file in ZPixmap format, 16, 24 or 32 bits
    per pixel."""
    if len(dados) < 100:
        raise ValueError("too short for an XWD header")
    campos = struct.unpack(">25I", dados[:100])
    (tamanho_cabecalho, versao, formato, _profundidade, largura, altura, _xoffset, ordem,
     _bitmap_unit, _bitmap_bit_order, _bitmap_pad, bits_pixel, bytes_linha, _classe,
     mascara_r, mascara_g, mascara_b, _bits_rgb, _entradas, cores) = campos[:20]
    if versao != 7 or formato != 2:
        raise ValueError("not an XWD version 7 ZPixmap (version %d, format %d)" % (versao, formato))
    if bits_pixel not in (16, 24, 32):
        raise ValueError("%d bits per pixel are not read" % bits_pixel)
    inicio = tamanho_cabecalho + cores * 12
    if len(dados) < inicio + bytes_linha * altura:
        raise ValueError("the pixels end before the picture does")
    bytes_pixel = bits_pixel // 8
    canais = [_deslocamento(m) for m in (mascara_r, mascara_g, mascara_b)]
    ordem_bytes = "little" if ordem == 0 else "big"
    # The usual 24-bit screen: each pixel is four bytes, blue first.
    rapido = (bits_pixel == 32 and ordem == 0
              and (mascara_r, mascara_g, mascara_b) == (0xFF0000, 0xFF00, 0xFF))
    linhas = []
    for y in range(altura):
        linha = dados[inicio + y * bytes_linha:inicio + y * bytes_linha + largura * bytes_pixel]
        if rapido:
            saida = bytearray(largura * 3)
            saida[0::3] = linha[2::4]
            saida[1::3] = linha[1::4]
            saida[2::3] = linha[0::4]
            linhas.append(bytes(saida))
            continue
        saida = bytearray(largura * 3)
        for x in range(largura):
            valor = int.from_bytes(linha[x * bytes_pixel:(x + 1) * bytes_pixel], ordem_bytes)
            for c, (desloca, bits) in enumerate(canais):
                v = (valor >> desloca) & ((1 << bits) - 1) if bits else 0
                saida[x * 3 + c] = (v * 255 // ((1 << bits) - 1)) if bits else 0
        linhas.append(bytes(saida))
    return largura, altura, linhas


def escreve_png(largura, altura, linhas):
    """A PNG file (8-bit RGB) of the rows given."""
    def bloco(tipo, conteudo):
        return (struct.pack(">I", len(conteudo)) + tipo + conteudo
                + struct.pack(">I", zlib.crc32(tipo + conteudo) & 0xFFFFFFFF))
    cru = b"".join(b"\x00" + linha for linha in linhas)
    return (b"\x89PNG\r\n\x1a\n"
            + bloco(b"IHDR", struct.pack(">IIBBBBB", largura, altura, 8, 2, 0, 0, 0))
            + bloco(b"IDAT", zlib.compress(cru, 6))
            + bloco(b"IEND", b""))


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: xwd_png.py <xwd file> <png file>\n")
        return 2
    with open(argv[1], "rb") as f:
        largura, altura, linhas = le_xwd(f.read())
    with open(argv[2], "wb") as f:
        f.write(escreve_png(largura, altura, linhas))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

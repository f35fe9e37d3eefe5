// leitor_xls -- <file> <max cells>: reads an .xls workbook and writes its cells to standard
// output for the program, which starts it (see LeitorXls.h).
#include "platform/planilha/LeitorXls.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 4 || std::strcmp(argv[1], "--") != 0)
        return 2;
    bool ok = false;
    const qint64 maxCelulas = QByteArray(argv[3]).toLongLong(&ok);
    if (!ok || maxCelulas < 0)
        return 2;
    QFile saida;
    if (!saida.open(stdout, QIODevice::WriteOnly))
        return 2;
    const int r = executaLeitorXls(QFile::decodeName(argv[2]), maxCelulas, saida);
    saida.flush();
    return r;
}

#pragma once

// Writes small dBase tables for the tests, through shapelib itself.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <shapefil.h>

#include <gtest/gtest.h>

struct CampoDbfTeste
{
    const char *nome;
    DBFFieldType tipo;
    int largura;
    int decimais;
};

// Rows hold raw bytes (already in the table's code page); a null QByteArray leaves the field
// null. A number field given a number is written at its decimals; D and L fields, and number
// fields given anything else, take the bytes as they are (dates as "yyyymmdd"). `idioma` is the
// language byte of the header.
inline void criaDbfTeste(const QString &arquivo,
                         int idioma,
                         const QList<CampoDbfTeste> &campos,
                         const QList<QList<QByteArray>> &linhas,
                         const QList<int> &excluidas = {})
{
    const QByteArray pagina = "LDID/" + QByteArray::number(idioma);
    DBFHandle h = DBFCreateEx(QFile::encodeName(arquivo).constData(), pagina.constData());
    ASSERT_NE(h, nullptr);
    for (const CampoDbfTeste &c : campos)
        ASSERT_GE(DBFAddField(h, c.nome, c.tipo, c.largura, c.decimais), 0);
    for (int r = 0; r < linhas.size(); ++r)
        for (int c = 0; c < linhas[r].size(); ++c) {
            if (linhas[r][c].isNull())
                DBFWriteNULLAttribute(h, r, c);
            else if (bool numero = false;
                     campos[c].tipo == FTDouble && (linhas[r][c].toDouble(&numero), numero))
                // stored as digits at the field's decimals
                DBFWriteDoubleAttribute(h, r, c, linhas[r][c].toDouble());
            else if (campos[c].tipo == FTDouble || campos[c].tipo == FTDate ||
                     campos[c].tipo == FTLogical)
            // other bytes ("20240131", "T", "?", "*****", blank) as they are
            {
                QByteArray bruto = linhas[r][c];
                DBFWriteAttributeDirectly(h, r, c, bruto.data());
            } else
                DBFWriteStringAttribute(h, r, c, linhas[r][c].constData());
        }
    for (int r : excluidas)
        DBFMarkRecordDeleted(h, r, 1);
    DBFClose(h);
    // shapelib always names the file "<base>.dbf"; the sibling product's are often "QXPROC.DBF".
    const QFileInfo pedido(arquivo);
    const QString feito = pedido.dir().filePath(pedido.completeBaseName() + ".dbf");
    if (feito != arquivo) {
        QFile::remove(arquivo);
        ASSERT_TRUE(QFile::rename(feito, arquivo)) << arquivo.toStdString();
    }
}

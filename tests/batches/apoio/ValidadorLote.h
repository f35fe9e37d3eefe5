#pragma once

// The batch files' check for the tests: the product's rules for each data file (ValidacaoLote),
// and the ZIP batches as the registry reads them. Every generator test passes each file it
// writes through it; an empty list of faults means the file is accepted.
//
//   EXPECT_TRUE(arquivoLoteAceito(bytes, nomeArquivo, contexto));
//   EXPECT_TRUE(zipLoteAceito(pasta + zip, contexto));

#include "batches/nucleo/ValidacaoLote.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>

// The ZIP size the registry takes at most.
constexpr qint64 LimiteZipLote = 5 * 1024 * 1024;

// A batch: the ZIP's bytes and name (without folder), or the ZIP file itself. Each entry's
// faults carry the entry's name in `arquivo`.
QList<FalhaLote> validaZipLote(const QByteArray &bytes,
                               const QString &nomeZip,
                               const ContextoValidacao &contexto = {});
QList<FalhaLote> validaArquivoZipLote(const QString &caminho,
                                      const ContextoValidacao &contexto = {});

// The entries of a ZIP file by name; a ZIP that cannot be read fails the test.
QHash<QString, QByteArray> entradasZipLote(const QString &caminho);

void PrintTo(const FalhaLote &falha, std::ostream *os);

// For EXPECT_TRUE: success, or the faults as the message.
testing::AssertionResult arquivoLoteAceito(const QByteArray &bytes,
                                           const QString &nomeArquivo = {},
                                           const ContextoValidacao &contexto = {});
testing::AssertionResult zipLoteAceito(const QString &caminho,
                                       const ContextoValidacao &contexto = {});

// The reference samples, one accepted file of each kind (tests/batches/apoio/amostras), with
// the party each was written for.
struct AmostraLote
{
    QString arquivo;      // IncluirRAS.xml
    QString tipo;         // tipoArquivoLote's name
    QString cnpjCpfParte; // the Brazilian party the sample fits
};
const QList<AmostraLote> &amostrasLote();
QByteArray amostraLote(const QString &arquivo);

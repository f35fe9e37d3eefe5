#pragma once

// A record of either side for the batch-file tests: statements written once with the side's
// names as {tokens}, so that each test runs on the RAS and the RVS alike.

#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// {reg} {op} {enq} {re} {di} {pag} {dados} {chave} {parte} {contra} {chavePag} {dataPag}
// {linha} {valor} {exterior} and the message words {S} (RAS) {P} (RP) {T} (Vendedor)
// {L} (Pagamento) {V} (Valor Pago).
QString doLado(QString texto, const LadoLote &lado);

// A file's tree as indented lines: "Nome=texto" for a value, "Nome" for a container, the root
// with its schema. Equal trees give equal texts, whatever the bytes between the elements; a
// file that is not well-formed fails the test.
QString arvoreArquivo(const QByteArray &xml);

inline const char *nomeLado(const LadoLote *lado)
{
    return lado->venda ? "RVS" : "RAS";
}

// X1: the client company 1 (a legal entity), the foreign party 2 ACME with a NIF, the
// reference CLIENTE-2026-000123 not sent; operations 1 (mode 1, 100,00) and 2 (mode 2, 200,50)
// with both dates; the payment (invoicing) P1 with its number, date and one row of 50,00 on
// operation 1. Nothing in it breaks a rule of the registry.
class TesteArquivo : public TesteBanco
{
protected:
    void criaRegistro(const LadoLote &lado);
    void executaNoLado(const QString &sql, const LadoLote &lado) { executa(doLado(sql, lado)); }
    // Every value of every row, row after row.
    QVariantList consultaNoLado(const QString &sql, const LadoLote &lado) const;
    // EXCLUSAO/ENVIADO of a child row of X1's operation 1 ("-1/" for -1 and null; "(missing)").
    QString marcasNoLado(const QString &tabela,
                         const QString &coluna,
                         const QString &codigo,
                         const LadoLote &lado) const;
};

#pragma once

// The values of the batch files: each function gives the text an element carries, as every
// generator writes it. An empty result means "no element" only where the function says so;
// whether an element is written is otherwise the generator's decision.

#include "records/nucleo/EstadoRegistro.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

// ---- amounts ----

// The select-list expression that reads a two-decimal NUMERIC column exactly, as the
// database's own text ("1234.50"): CAST(VALOR AS VARCHAR(24)). The Firebird driver reads a
// NUMERIC through a double, also with QSql::HighPrecision (9999999999999999.99 comes as
// "1e+16"); an amount that may pass 15 digits is read through this.
QString valorExatoSql(const QString &coluna);

// The cents of a two-decimal NUMERIC column: the text valorExatoSql() reads, the driver's text
// with QSql::HighPrecision ("1234.5"), a whole number, or a double. Null or blank text: empty
// (the generator leaves the element out or applies its own rule). Throws Erro naming the value
// when it is not exactly one amount: not a number, more than two decimals that are not zeros,
// more than 18 digits, an exponent, a text of 10^13 or more not written with exactly two
// decimals (the driver's text of a double that lost the cents, "10000000000000000"), a double of
// 10^13 or more or with more than two decimals in its shortest form.
std::optional<qint64> centavosDaColuna(const QVariant &valor);

// The amount as the files write it: the shortest decimal form, a point, no grouping, the sign
// kept. 123450 -> "1234.5", 100000 -> "1000", 5 -> "0.05", -1230 -> "-12.3".
QString valorLote(qint64 centavos);

// ---- dates ----

// "2026-12-13" of a DATE (or the day of a TIMESTAMP). Empty for a null or invalid date: such a
// date is never written; the generator skips the record with mensagemDataNaoInformada().
std::optional<QString> dataLote(const QVariant &data);

// "RAS X - Operação 2: Data de Conclusão não informada!" of ("RAS X - Operação 2",
// "Data de Conclusão").
QString mensagemDataNaoInformada(const QString &registro, const QString &data);

// ---- numbers with masks, by the position of the stored characters ----

// "12.345.678/0001-90": characters 1-2, ".", 3-5, ".", 6-8, "/", 9-12, "-", 13-14 of the
// trimmed value. Empty when blank.
QString cnpjLote(const QString &cnpj);
// RE "26/0123456789": the trimmed digits left-padded with zeros to 12, then characters 1-2,
// "/", 3-12. A number that begins with 0 keeps it. Empty when blank.
QString reLote(const QString &numero);
// DI "09/1234567-8": the trimmed digits left-padded with zeros to 10, then characters 1-2, "/",
// 3-9, "-", 10. Empty when blank.
QString diLote(const QString &numero);
// RC "26/123456": characters 1-2, "/", 3-8 of the trimmed value. Empty when blank (no
// NumeroRc).
QString rcLote(const QString &numero);

// ---- the foreign party ----

struct EnderecoLote
{
    QString endereco, numero, complemento, bairro, cidade, uf; // ADQ_VEND columns
};

// "Rua A, 10 - Sala 2, Centro - Miami / FL": each part trimmed, a blank part left out together
// with the separator before it (a blank street does not leave the address starting with one),
// the state left out when semEstado (Ajustes::semEstadoNoEndereco()), cut to 150 characters.
QString enderecoLote(const EnderecoLote &e, bool semEstado);

// MotivoNaoPreenchimentoNif of MOTIVO_NIF: 0 ("Dispensado do NIF") -> "1", 1 ("País não exige
// NIF") -> "2"; null or anything else -> empty.
QString motivoNifLote(const QVariant &motivoNif);

// The party's country code: trimmed ID_PAIS, "0" when blank.
QString paisLote(const QString &idPais);

// ---- the record ----

// TipoVinculacao of VINCULO_EMPRESA; empty: no element. Its value when greater than 0. A
// registration file also writes "0" for a Brazilian legal entity (cnpjCpfEmpresa, the client
// company's CNPJ_CPF, with 14 digits) without a link (null or 0), and nothing for a natural
// person (11 digits), whatever the link. Rectification files write only a value greater than 0,
// and nothing for a natural person either.
QString
tipoVinculacaoLote(const QVariant &vinculo, const QString &cnpjCpfEmpresa, Movimento movimento);

// ModoPrestacao of MODO_PRESTACAO, the whole number as text ("1" to "4"); empty when null.
QString modoPrestacaoLote(const QVariant &modo);

// InfoComplementar of OBSERVACOES: trimmed, its first 20000 characters, then every line break
// replaced by one blank, so that the text goes on one line: a CR LF pair, and also a lone LF
// (what this program's editor stores) or a lone CR. Empty text: an empty element.
QString infoComplementarLote(const QString &observacoes);

// The first n characters (UTF-16 units) of the text, one fewer when the cut would split a
// surrogate pair.
QString primeirosCaracteres(const QString &texto, qsizetype n);

#pragma once

// The registry's return file of a batch: one entry per XML file of the batch with its registry
// number, date and state, or its errors. Our own reader: the file comes from outside, so it
// takes only plain elements (no DTD, no entities beyond the five predefined ones) and checks
// every field before anything is written from it.
//
// Layout (element names are matched without regard to case):
//   <retornoLote>
//     <arquivo>
//       <nomeArquivoXML>RAS...xml</nomeArquivoXML>
//       <numeroRAS/> <numeroRVS/> <idPagamento/> <numeroRF/>   registry numbers, digits
//       <dataGeracaoProtocolo>2015-03-27T10:20:00</dataGeracaoProtocolo>
//       <status>PS</status>                                     NR, EP, EX, FA, PS or PR
//       <erroLote>                                              repeated
//         <codigoErro>123</codigoErro>
//         <detalhamentoErro><itemErro>a</itemErro><itemErro>b</itemErro></detalhamentoErro>
//       </erroLote>
//     </arquivo>
//   </retornoLote>
// Unknown elements inside an entry are passed over.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct ErroRetorno
{
    QString codigo;    // CODIGOERRO
    QStringList itens; // ITEMERRO texts of DETALHAMENTOERRO, trimmed
};

struct RegistroRetorno
{
    QString nomeArquivo; // NOMEARQUIVOXML, trimmed
    // Registry numbers with punctuation taken out; empty when absent. Digits only.
    QString numeroRAS;
    QString numeroRVS;
    QString idPagamento;
    QString numeroRF;
    QDate dataGeracao; // DATAGERACAOPROTOCOLO; null when absent
    QString status;    // trimmed state code
    QList<ErroRetorno> erros;
};

// Limits of what the reader accepts: a larger file or a longer field is refused.
constexpr qint64 TamanhoMaximoRetorno = 64 * 1024 * 1024;
constexpr int LarguraNumeroRegistro = 10;  // NUMERORAS, NUMERORVS
constexpr int LarguraNumeroPagamento = 12; // IDPAGAMENTO, NUMERORF
constexpr int LarguraTextoRetorno = 2000;  // one error code or item

// Reads and checks a return file's text. Throws ErroArquivo naming the entry and field at
// fault: a DTD or entity, malformed XML, a number that is not digits or too long, a date that
// is not yyyy-mm-dd (a time may follow), an unknown state code.
QList<RegistroRetorno> leRetorno(const QByteArray &xml);
// The same for a file; throws ErroArquivo when it cannot be read or is too large.
QList<RegistroRetorno> leArquivoRetorno(const QString &caminho);

// Writes entries in the layout above (what the registry sends; tests and the test portal use it).
QByteArray escreveRetorno(const QList<RegistroRetorno> &registros);

// "123 - a b": the first error's code, " - ", each of its items after a blank; the whole
// trimmed. Empty when the entry has no error.
QString textoErroLote(const RegistroRetorno &r);

// The date of "yyyy-mm-dd", optionally followed by a time or zone; null when the text is not
// such a date (month 13, 30 February, letters...).
QDate dataRetorno(const QString &texto);

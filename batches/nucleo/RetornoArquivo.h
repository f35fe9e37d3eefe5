#pragma once

// The registry's return file of a batch: one entry per XML file of the batch with its registry
// number, date and state, or its errors. Our own reader: the file comes from outside, so it
// takes only plain elements (no DTD, no entities beyond the five predefined ones), refuses a
// file larger than a return file can be, an element with more attributes than any of its
// elements has or elements nested deeper than its layout, and checks every field before anything is
// written from it.
//
// Layout (the registry's; element names are matched without regard to case):
//   <RetornoLote>
//     <ItemLote>                                              one per data file
//       <NumeroRASEmpresa/> <NumeroRVSEmpresa/>               our own key (passed over)
//       <NumeroRAS/> <NumeroRVS/>                             registry numbers
//       <IdPagamentoEmpresa/> <IdFaturaEmpresa/>              our own ids (passed over)
//       <IdPagamento/> <NumeroRF/>                            registry numbers
//       <NomeArquivoXML>RAS...xml</NomeArquivoXML>
//       <DataGeracaoProtocolo>2015-03-27T10:20:00</DataGeracaoProtocolo>
//       <RetornoOperacao/> <RetornoItemPagamento/> <RetornoItemFatura/>   (passed over)
//       <Status>PS</Status>                                   NR, EP, EX, FA, PS or PR
//       <ErroLote>                                            repeated
//         <CodigoErro>123</CodigoErro>
//         <DescricaoErro>Campo inválido</DescricaoErro>
//         <DetalhamentoErro><ItemErro>a</ItemErro><ItemErro>b</ItemErro></DetalhamentoErro>
//       </ErroLote>
//     </ItemLote>
//   </RetornoLote>
// Other elements, in the root or in an entry, are passed over.
//
// A fault of the file's form (not XML, a DTD, another root, too large, UTF-16 or UTF-32 instead
// of an 8-bit encoding) refuses the whole file.
// A fault of one entry's fields (no file name, an unknown state, a date that is not one) is
// kept on that entry (RegistroRetorno::recusa): the import lists it and goes on with the others.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct ErroRetorno
{
    QString codigo;      // CodigoErro
    QStringList itens;   // ItemErro texts of DetalhamentoErro, trimmed
    QString descricao{}; // DescricaoErro
};

struct RegistroRetorno
{
    QString nomeArquivo; // NomeArquivoXML, trimmed
    // Registry numbers with punctuation taken out, as read (at most LarguraTextoRetorno
    // characters); empty when absent. The import checks the one it stores against its column
    // (numeroInvalido).
    QString numeroRAS;
    QString numeroRVS;
    QString idPagamento;
    QString numeroRF;
    QDate dataGeracao; // DataGeracaoProtocolo; null when absent
    QString status;    // trimmed state code
    QList<ErroRetorno> erros;
    // Why the entry cannot be imported, naming the field; empty when its fields are sound.
    QString recusa{};
};

// Limits of what the reader accepts. A batch's ZIP holds at most 5 MB of data files, a few
// hundred bytes each, and a return entry takes about as much: a larger file is no return file.
constexpr qint64 TamanhoMaximoRetorno = 16 * 1024 * 1024;
// The registry's elements carry a namespace declaration or two; an element with more
// attributes is refused before the XML reader sees it (its checks grow with their square).
constexpr int AtributosMaximosRetorno = 32;
// The registry's layout is five levels deep (RetornoLote, ItemLote, ErroLote, DetalhamentoErro,
// ItemErro), the elements passed over a few more; a file nested deeper is refused before the XML
// reader sees it (its stack grows with every level).
constexpr int ProfundidadeMaximaRetorno = 16;
constexpr int LarguraNumeroRegistro = 10;  // NUMERORAS, NUMERORVS
constexpr int LarguraNumeroPagamento = 12; // IDPAGAMENTO, NUMERORF
constexpr int LarguraTextoRetorno = 2000;  // one error code, description or item

// Reads a return file's text. Throws ErroArquivo naming the line at fault for a fault of the
// file (or naming its encoding, for a file in UTF-16 or UTF-32): too large, an element with too
// many attributes, nested too deep, a DTD or entity, malformed XML, a root other than RetornoLote.
// Entries with faulty fields come back with their recusa set.
QList<RegistroRetorno> leRetorno(const QByteArray &xml);
// The same for a file; throws ErroArquivo when it cannot be read or is too large.
QList<RegistroRetorno> leArquivoRetorno(const QString &caminho);

// Writes entries in the layout above, numbers only when set (what the registry sends; tests
// and the test portal use it).
QByteArray escreveRetorno(const QList<RegistroRetorno> &registros);

// Every error of the entry, "; " between them: its code, " - ", its description, and each of
// its items after a blank ("123 - Campo inválido: a b" or, without description, "123 - a b");
// each error trimmed. Empty when the entry has no error.
QString textoErroLote(const RegistroRetorno &r);

// Why a registry number cannot be stored in a column of largura characters: not digits only,
// or longer. Empty when it can.
QString numeroInvalido(const QString &numero, int largura);

// The date of "yyyy-mm-dd", optionally followed by a time or zone; null when the text is not
// such a date (month 13, 30 February, letters...).
QDate dataRetorno(const QString &texto);

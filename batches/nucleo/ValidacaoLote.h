#pragma once

// The registry's rules for batch files (its published layout 2.0), checked before a file goes
// into its ZIP: the document form, each kind's element tree (order, occurrences, values and
// containers), the value rules across elements and the file names. An empty list of faults
// means the registry accepts the file.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What a fault breaks.
enum class RegraLote {
    MarcaBom,            // the file begins with a byte-order mark
    Declaracao,          // no XML declaration, or not version 1.0 / encoding UTF-8
    Utf8,                // bytes that are not UTF-8
    MalFormado,          // not well-formed XML
    Raiz,                // not one of the fourteen kinds, or not the kind expected
    Namespace,           // a default namespace, or an element or namespace of its own
    Esquema,             // xmlns:xsi or xsi:noNamespaceSchemaLocation missing or wrong
    Atributo,            // any other attribute
    Desconhecido,        // an element the kind does not have at that place
    ForaDeOrdem,         // an element of the kind in the wrong place
    Faltando,            // a required element missing
    Excesso,             // an element repeated more often than allowed
    Conteudo,            // text in a container, an element in a value, blanks around a value
    Tamanho,             // a text shorter or longer than allowed (empty included)
    Formato,             // a value not in its format (mask, digits, amount, "true")
    Data,                // yyyy-mm-dd that is no real date
    ForaDaFaixa,         // a number outside its allowed values
    Repetido,            // NumeroOperacaoEmpresa repeated among the operations of a file
    IdentificadorFiscal, // not exactly one of Nif and MotivoNaoPreenchimentoNif
    Vinculacao,          // TipoVinculacao against the Brazilian party's kind
    GastoPessoal,        // CnpjGastoPessoal on a record of a legal entity
    Nome,                // a file or ZIP name beyond letters, digits and 32 characters
    ZipIlegivel,         // not a ZIP archive, or an entry that cannot be read
    ZipTamanho,          // a ZIP beyond 5 MB
    ZipEntrada,          // an entry in a folder, not a data file, repeated or encrypted
    ZipVazio,            // a ZIP without data files
    ZipMisto,            // data files of more than one kind
    ZipRetificacaoDupla, // one batch rectifying the same record (amendment, RP, RF) twice
};

const char *nomeRegraLote(RegraLote regra);

struct FalhaLote
{
    QString arquivo; // the data file inside a ZIP; empty for a file checked on its own
    QString caminho; // IncluirRAS/Operacao[2]/Valor; empty for the file as a whole
    RegraLote regra;
    QString descricao; // what is wrong, in words

    bool operator==(const FalhaLote &o) const
    {
        return arquivo == o.arquivo && caminho == o.caminho && regra == o.regra;
    }
};

// What the file alone does not tell.
struct ContextoValidacao
{
    // The Brazilian party's CNPJ (14 digits: a legal entity) or CPF (11 digits: a natural
    // person), punctuation allowed. Empty: unknown, and the rules that need it are not checked
    // (TipoVinculacao required for a legal entity in registration files and absent for a natural
    // person; CnpjGastoPessoal only on records of natural persons).
    QString cnpjCpfParte;
    // The kind the file must be (tipoArquivoLote's names); empty: any of the fourteen.
    QString tipoEsperado;
};

// The kind of a file by its root and, for the amendment roots, by NumeroRASEmpresa or
// NumeroRVSEmpresa: "IncluirRAS", "RetificarRAS", "IncluirRVS", "RetificarRVS",
// "IncluirAditivo RAS", "IncluirAditivo RVS", "RetificarAditivo RAS", "RetificarAditivo RVS",
// "InclusaoPagamento", "CancelarPagamento", "RetificarPagamento", "InclusaoFatura",
// "CancelarFatura", "RetificarFatura". Empty when it is none of them or cannot be read.
QString tipoArquivoLote(const QByteArray &bytes);

// The tree a data file is read into, a line per element ("Raiz/Filho=text as read") after its
// kind ("tipo=..."), or the faults that kept it from being read. The program's own files are
// read by a reader of their own, faster than the general XML reader, which reads anything else;
// `geral` reads every file with the general one. For the tests: both give the same tree.
QStringList arvoreLidaLote(const QByteArray &bytes, bool geral = false);

// One data file: its bytes and, when given, its name (without folder).
QList<FalhaLote> validaArquivoLote(const QByteArray &bytes,
                                   const QString &nomeArquivo = {},
                                   const ContextoValidacao &contexto = {});

// What a rectification file rectifies, each a key a batch may hold once: the record, each
// operation of an amendment rectification, the payment or invoicing record. Empty for the other
// movements and for a file that cannot be read.
QStringList chavesRetificadasLote(const QByteArray &bytes);

// Names alone: a data file ("RAS0001....xml"), a batch ("RAS....zip").
QList<FalhaLote> validaNomeArquivoLote(const QString &nome);
QList<FalhaLote> validaNomeZipLote(const QString &nome);

// One line per fault: "[arquivo] caminho: Regra - descrição".
QString descreveFalhas(const QList<FalhaLote> &falhas);

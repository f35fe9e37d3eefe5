/*
 * Fetches exchange rates for a date from the table service, checks each one and stores in TAXAS
 * those not yet there; it also converts amounts between currency codes from the stored rates.
 * BuscaTaxas calls the service, parses the XML with leTaxasCambio (each entry through confereTaxa)
 * and inserts inside one transaction. converteMoeda reads both rates with taxasGuardadas and, when
 * one is missing, runs BuscaTaxas once and reads again. ConverteMoeda runs it under
 * executaComAviso.
 */
#include "base/servicos/Taxas.h"

#include "base/dados/uDM.h"
#include "base/funcoes/FuncoesSistema.h"
#include "base/servicos/AjustesServicos.h"
#include "base/servicos/uTabSisco.h"
#include "db/Banco.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Aviso.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "platform/Progresso.h"

#include <QHash>
#include <QRegularExpression>
#include <QSysInfo>
#include <QXmlStreamReader>

namespace {

// Widths of the TAXAS columns.
constexpr int larguraCodigo = 10;
constexpr int larguraFim = 20;
constexpr int larguraDescricao = 100;
constexpr int digitosInteiros = 10; // NUMERIC(18,8)
constexpr int casasTaxa = 8;

const QString codigoReal = QStringLiteral("790");

QString formatoData()
{
    return QStringLiteral("dd/MM/yyyy");
}

// A UTF-8 byte-order mark may arrive decoded (U+FEFF) or, when the service read its own file
// as single bytes, as the three characters EF BB BF.
QString semMarcaBom(QString texto)
{
    texto.remove(QStringLiteral("\u00EF\u00BB\u00BF"));
    texto.remove(QChar(0xFEFF));
    return texto;
}

// The rate text at the column's scale, rounded half up as the database would; empty when it is
// not a plain positive decimal that fits.
QString taxaExata(const QString &texto)
{
    // The service writes plain digits with a dot: no sign, no exponent, no grouping.
    static const QRegularExpression numero(QStringLiteral("^[0-9]+(?:\\.[0-9]+)?$"));
    if (!numero.match(texto).hasMatch())
        return {};
    // The value is scaled to 8 places and must stay below 10^18, i.e. at most 10 integer digits:
    // "12345678901" and "0.00000000" both give empty text.
    const std::optional<qint64> escalado = leDecimal(texto, casasTaxa);
    if (!escalado || *escalado <= 0 || *escalado >= potenciaDez(digitosInteiros + casasTaxa))
        return {};
    return formataDecimal(*escalado, casasTaxa);
}

TaxaCambio confereTaxa(const QHash<QString, QString> &campos, int n)
{
    // Entries are numbered from 1 in the message, and the bad value is cut to 60 characters.
    const auto falha = [n](const QString &oque, const QString &valor) {
        return Erro(QStringLiteral("Taxa de câmbio %1 da resposta do serviço com %2 inválido: "
                                   "\"%3\"")
                        .arg(n)
                        .arg(oque, valor.left(60)));
    };
    TaxaCambio t;
    t.codigo = campos.value(QStringLiteral("codigo")).trimmed();
    if (t.codigo.isEmpty() || t.codigo.size() > larguraCodigo)
        throw falha(QStringLiteral("código"), t.codigo);
    const QString inicio = campos.value(QStringLiteral("inicioVigencia")).trimmed();
    // The start date must parse as dd/MM/yyyy, while the end date is kept as text and only its
    // length is checked.
    t.inicioVigencia = QDate::fromString(inicio, formatoData());
    if (!t.inicioVigencia.isValid())
        throw falha(QStringLiteral("início de vigência"), inicio);
    t.fimVigencia = campos.value(QStringLiteral("fimVigencia")).trimmed();
    if (t.fimVigencia.size() > larguraFim)
        throw falha(QStringLiteral("fim de vigência"), t.fimVigencia);
    t.descricao = campos.value(QStringLiteral("descricao")).trimmed();
    if (t.descricao.size() > larguraDescricao)
        throw falha(QStringLiteral("descrição"), t.descricao);
    const QString taxa = campos.value(QStringLiteral("taxaConversao")).trimmed();
    t.taxa = taxaExata(taxa);
    if (t.taxa.isEmpty())
        throw falha(QStringLiteral("taxa"), taxa);
    return t;
}

// Rates of the two currencies stored for the date; a missing (or unusable) rate stays empty.
struct ParTaxas
{
    std::optional<long double> de, para;
};

std::optional<long double> taxaDoTexto(const QVariant &v)
{
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    // !(d > 0) also rejects NaN, along with zero, negative values and text that does not parse.
    if (!ok || !(d > 0))
        return std::nullopt;
    return static_cast<long double>(d);
}

ParTaxas taxasGuardadas(const QString &de, const QString &para, const QDate &data)
{
    ParTaxas p;
    // A code equal to codigoReal counts as rate 1 without a query; when both codes do, no query
    // runs at all.
    if (de == codigoReal)
        p.de = 1;
    if (para == codigoReal)
        p.para = 1;
    if (p.de && p.para)
        return p;
    Consulta c(
        bancoConectado(),
        QStringLiteral("SELECT CODIGO, TAXA_CONVERSAO FROM TAXAS "
                       "WHERE (CODIGO = :de OR CODIGO = :para) AND INICIO_VIGENCIA = :data"));
    c.bind(QStringLiteral("de"), de);
    c.bind(QStringLiteral("para"), para);
    c.bind(QStringLiteral("data"), data);
    c.executa();
    // For each code, the first row whose text parses as a positive number wins; an unusable row
    // leaves room for a later one.
    while (c.proximo()) {
        const QString codigo = c.valor(0).toString().trimmed();
        if (!p.de && codigo == de)
            p.de = taxaDoTexto(c.valor(1));
        if (!p.para && codigo == para)
            p.para = taxaDoTexto(c.valor(1));
    }
    return p;
}

bool codigoPossivel(const QString &codigo)
{
    return !codigo.isEmpty() && codigo.size() <= larguraCodigo;
}

// While the rates are fetched the please-wait display, when one is open, tells so; its own
// text comes back afterwards (unless it was closed meanwhile).
class AvisoBusca
{
public:
    // With no please-wait text showing, nothing changes now or in the destructor.
    explicit AvisoBusca(const QDate &data)
        : m_anterior(progresso().textoAguarde())
    {
        if (!m_anterior.isEmpty())
            progresso().aguarde(QStringLiteral("Recebendo Taxa de Conversão de Câmbio  -  ") +
                                data.toString(formatoData()));
    }
    ~AvisoBusca()
    {
        // The old text comes back only while a display is still open.
        if (!m_anterior.isEmpty() && !progresso().textoAguarde().isEmpty())
            progresso().aguarde(m_anterior);
    }

private:
    QString m_anterior;
};

} // namespace

QList<TaxaCambio> leTaxasCambio(const QString &xml)
{
    QXmlStreamReader r(semMarcaBom(xml));
    // The first element must be the list root; an empty or unreadable document throws with its
    // cause.
    if (!r.readNextStartElement())
        throw Erro(QStringLiteral("Resposta do serviço de tabelas inválida: %1")
                       .arg(r.hasError() ? r.errorString() : QStringLiteral("documento vazio")));
    if (r.name() != QLatin1String("TaxaConversaoCambioList"))
        throw Erro(QStringLiteral("Resposta do serviço de tabelas sem TaxaConversaoCambioList"));
    QList<TaxaCambio> taxas;
    // Each child of the root is one rate, and its child elements become name-to-text pairs; on a
    // repeated name the last one wins.
    while (r.readNextStartElement()) {
        QHash<QString, QString> campos;
        while (r.readNextStartElement()) {
            const QString nome = r.name().toString();
            campos.insert(nome, r.readElementText(QXmlStreamReader::IncludeChildElements));
        }
        // On a reader error the entry is not checked, and the error is thrown below.
        if (r.hasError())
            break;
        taxas.append(confereTaxa(campos, int(taxas.size()) + 1));
    }
    if (r.hasError())
        throw Erro(
            QStringLiteral("Resposta do serviço de tabelas inválida: %1").arg(r.errorString()));
    return taxas;
}

QString textoLogTabSisco(const QString &nomeCliente)
{
    // The account the program runs as, from the system: USER and LOGNAME may be unset (a
    // service, a cron job) or set to anything.
    const QString usuario = UsuarioWindows();
    // The fields are a fixed prefix, the first five characters of the version, the client name,
    // host/user and the installation id, separated by semicolons.
    return QStringLiteral("PRAVENTUM;") + versaoPrograma().left(5).trimmed() + ';' +
           nomeCliente.trimmed() + ';' + QSysInfo::machineHostName().trimmed() + '/' +
           usuario.trimmed() + ';' + AjustesServicos::idInstalacao();
}

int BuscaTaxas(const QDate &data)
{
    AvisoBusca aviso(data);
    QSqlDatabase db = bancoConectado();
    const QString nomeCliente =
        Consulta(db, QStringLiteral("SELECT NOME_CLIENTE FROM CONFIG")).escalar().toString();
    const QString resposta = GetTabSiscoSoap()->ConsultarTabela(QStringLiteral("TAXAS"),
                                                                data.toString(formatoData()),
                                                                textoLogTabSisco(nomeCliente),
                                                                QString());
    // Parsing finishes before the transaction begins, so a bad answer throws before anything is
    // written.
    const QList<TaxaCambio> taxas = leTaxasCambio(resposta);

    // All inserts run in one transaction, committed only after the loop ends without an exception.
    Transacao t(db);
    Consulta existe(db,
                    QStringLiteral("SELECT COUNT(*) FROM TAXAS "
                                   "WHERE CODIGO = :codigo AND INICIO_VIGENCIA = :inicio"));
    // The rate goes as text: the database converts it to the column's scale exactly, where a
    // bound double could lose the last digit.
    Consulta insere(db,
                    QStringLiteral("INSERT INTO TAXAS (CODIGO, INICIO_VIGENCIA, FIM_VIGENCIA, "
                                   "DESCRICAO, TAXA_CONVERSAO) VALUES (:codigo, :inicio, :fim, "
                                   ":descricao, CAST(:taxa AS VARCHAR(30)))"));
    int inseridas = 0;
    for (const TaxaCambio &taxa : taxas) {
        existe.bind(QStringLiteral("codigo"), taxa.codigo);
        existe.bind(QStringLiteral("inicio"), taxa.inicioVigencia);
        // A rate already stored for its code and start date is skipped, and the return value
        // counts only the inserted rows.
        if (existe.escalar().toInt() > 0)
            continue;
        insere.bind(QStringLiteral("codigo"), taxa.codigo);
        insere.bind(QStringLiteral("inicio"), taxa.inicioVigencia);
        insere.bind(QStringLiteral("fim"), taxa.fimVigencia);
        insere.bind(QStringLiteral("descricao"), taxa.descricao);
        insere.bind(QStringLiteral("taxa"), taxa.taxa);
        insere.executa();
        ++inseridas;
    }
    t.commit();
    return inseridas;
}

std::optional<double>
converteMoeda(const QString &de, const QString &para, double valor, const QDate &data)
{
    const QString codigoDe = de.trimmed();
    const QString codigoPara = para.trimmed();
    // Equal codes return the value unchanged before the date is even checked.
    if (codigoDe == codigoPara)
        return valor;
    if (!data.isValid())
        throw Erro(QStringLiteral("Data da conversão inválida"));
    // An empty or too-long code gives no result without touching the database or the service.
    if (!codigoPossivel(codigoDe) || !codigoPossivel(codigoPara))
        return std::nullopt;
    ParTaxas taxas = taxasGuardadas(codigoDe, codigoPara, data);
    if (!taxas.de || !taxas.para) {
        // The service is asked only once per call; if a rate is still missing after that, the
        // result is empty. Errors from BuscaTaxas propagate to the caller.
        BuscaTaxas(data);
        taxas = taxasGuardadas(codigoDe, codigoPara, data);
    }
    if (!taxas.de || !taxas.para)
        return std::nullopt;
    // Value times the from rate divided by the to rate, in long double: 100 with rates 5.0 and 2.0
    // gives 250.
    return static_cast<double>(static_cast<long double>(valor) * *taxas.de / *taxas.para);
}

std::optional<double>
ConverteMoeda(const QString &de, const QString &para, double valor, const QDate &data)
{
    std::optional<double> convertido;
    executaComAviso(
        QStringLiteral("CONVERTER A MOEDA"),
        QStringLiteral("uFunctionsX"),
        [&] {
            try {
                convertido = converteMoeda(de, para, valor, data);
            } catch (...) {
                // The caller's please-wait display would stand over the box.
                progresso().fimAguarde();
                throw;
            }
        },
        FormaAviso{QStringLiteral("Erro")});
    return convertido;
}

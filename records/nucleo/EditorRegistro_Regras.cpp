/*
 * Implements the record editor's rules as functions that take plain values or a connection and
 * return a decision, a warning text or looked-up data. referenciaDigitada normalises a typed
 * reference, decideCarga classifies it, and avisoCarga turns the outcome into a message. The
 * party, currency and service lookups return an empty optional for a blank or unknown code.
 * pagamentoUnico finds an operation's single payment row, and atualizaPagamentoUnico rewrites that
 * row's amount and marks a registered payment for rectification.
 */
#include "records/nucleo/EditorRegistro_Regras.h"

#include "base/funcoes/CodigosTabela.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "records/nucleo/EstadoRegistro.h"

QString referenciaDigitada(const QString &texto, bool mantemCaixa)
{
    const QString t = texto.trimmed();
    return mantemCaixa ? t : t.toUpper();
}

CargaRegistro decideCarga(const QString &referencia,
                          bool retificacao,
                          bool encontrado,
                          const QString &numeroRegistro,
                          bool referenciaAutomatica)
{
    // The order of the checks matters: a blank reference resets before anything else, a missing
    // record is judged next, and only a found record is checked for registration. Example: found,
    // NR filled and no rectification gives JaRegistrada; found, NR blank and a rectification gives
    // AindaNaoRegistrado.
    if (referencia.trimmed().isEmpty())
        return CargaRegistro::Reinicia;
    if (!encontrado) {
        if (retificacao)
            return CargaRegistro::NaoEncontrado;
        // A new reference in normal entry is added at once when references are automatic;
        // otherwise the user is asked.
        return referenciaAutomatica ? CargaRegistro::Inclui : CargaRegistro::PerguntaInclusao;
    }
    const bool registrada = !numeroRegistro.trimmed().isEmpty();
    if (registrada && !retificacao)
        return CargaRegistro::JaRegistrada;
    if (!registrada && retificacao)
        return CargaRegistro::AindaNaoRegistrado;
    return CargaRegistro::Carrega;
}

QString avisoCodigoParte(const ParteLote &parte, const QString &codigo)
{
    const QString t = codigo.trimmed();
    // An empty code gives no warning. Any other code must parse with toInt and consist only of
    // ASCII digits, so "-3", "+5", "1 2" and a digit string too long for an int all warn.
    bool inteiro = t.isEmpty();
    if (!inteiro) {
        t.toInt(&inteiro);
        for (const QChar c : t)
            inteiro = inteiro && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    }
    return inteiro ? QString()
                   : QStringLiteral("Código do ") + parte.titulo + QStringLiteral(" inválido!");
}

QString avisoCarga(const LadoLote &lado, CargaRegistro c, const QString &referencia)
{
    switch (c) {
    case CargaRegistro::NaoEncontrado:
        return QStringLiteral("Processo não encontrado!");
    case CargaRegistro::JaRegistrada:
        return lado.sigla + QLatin1Char(' ') + referencia + QStringLiteral(" já registrada!");
    case CargaRegistro::AindaNaoRegistrado:
        return lado.sigla + QLatin1Char(' ') + referencia +
               QStringLiteral(" ainda não registrado!");
    // Every other outcome has no message and yields an empty string.
    default:
        return {};
    }
}

std::optional<Parte> leParte(QSqlDatabase db, const QString &codigo)
{
    bool ok = false;
    const int id = codigo.trimmed().toInt(&ok);
    // A code that is not an int returns nullopt without a query, and so does an id that is not
    // found.
    if (!ok)
        return std::nullopt;
    Consulta c(db,
               QStringLiteral("SELECT NOME, TIPO_EMPRESA FROM ADQ_VEND WHERE ID_ADQ_VEND = :id"));
    c.bind(QStringLiteral("id"), id);
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    Parte p;
    p.nome = c.valor(0).toString();
    const int tipo = c.valor(1).toInt();
    // A TIPO_EMPRESA outside 0 to 4 is stored as 0; a null one also becomes 0 through toInt.
    p.tipoEmpresa = tipo >= 0 && tipo <= 4 ? tipo : 0;
    return p;
}

std::optional<Moeda> leMoeda(QSqlDatabase db, const QString &codigo)
{
    const QString id = codigo.trimmed();
    if (id.isEmpty())
        return std::nullopt;
    // Found padded ("23" is "023") or as an older row kept it.
    const QString coluna = QStringLiteral("ID_MOEDA");
    Consulta c(db,
               QStringLiteral("SELECT DESCRICAO, SIMBOLO FROM MOEDA WHERE %1 = :id")
                   .arg(sqlCodigoTabela(coluna, coluna)));
    c.bind(QStringLiteral("id"), codigoTabela(coluna, id));
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    return Moeda{c.valor(0).toString(), c.valor(1).toString().trimmed()};
}

std::optional<ServicoModelo> leServicoModelo(QSqlDatabase db, const QString &codigo)
{
    const QString s = codigo.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    Consulta c(db,
               QStringLiteral("SELECT DESCRICAO, ID_NBS, ID_PAIS, ID_MOEDA, VALOR, "
                              "MODO_PRESTACAO FROM SERVICO WHERE ID_SERVICO = :s"));
    // The trimmed code is both bound and kept in m.codigo.
    c.bind(QStringLiteral("s"), s);
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    ServicoModelo m;
    m.codigo = s;
    m.descricao = c.valor(0).toString();
    m.nbs = c.valor(1).toString().trimmed();
    m.pais = c.valor(2).toString().trimmed();
    m.moeda = c.valor(3).toString().trimmed();
    // A null VALOR leaves m.valor as default-constructed. A non-null one that decimalDoValor
    // cannot read at two places raises ErroBanco rather than being taken as zero.
    if (!c.valor(4).isNull()) {
        m.valor = decimalDoValor(c.valor(4), 2);
        if (!m.valor)
            throw ErroBanco(QStringLiteral("Valor inválido: %1").arg(c.valor(4).toString()));
    }
    m.modo = c.valor(5).toInt();
    return m;
}

QString avisoDataInicio(const QDate &inicio, const QDate &hoje, bool limita)
{
    // Only a valid start date after today warns, and only when `limita` is set; an invalid date
    // passes.
    if (limita && inicio.isValid() && inicio > hoje)
        return QStringLiteral("Data de Início deve ser MENOR ou IGUAL à data de hoje!");
    return {};
}

QString avisoDataConclusao(const QDate &inicio, const QDate &conclusao)
{
    // Both dates must be valid for the check to apply; equal dates pass.
    if (conclusao.isValid() && inicio.isValid() && inicio > conclusao)
        return QStringLiteral("Data de Conclusão deve ser MAIOR ou IGUAL à Data de Início!");
    return {};
}

// Table and column names below come from the side descriptor, never from input.
std::optional<PagamentoUnico>
pagamentoUnico(QSqlDatabase db, const LadoLote &lado, const QString &idRegistro, int idOperacao)
{
    Consulta c(
        db,
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :reg AND ID_OPERACAO = :op")
            .arg(lado.chavePagamento, lado.chaveLinhaPagamento, lado.dadosPagamento, lado.chave));
    c(QStringLiteral("reg"), idRegistro)(QStringLiteral("op"), idOperacao);
    c.executa();
    std::optional<PagamentoUnico> p;
    int n = 0;
    // Reading stops at the second row. More than one row returns nullopt, and so does none, so
    // only an operation with exactly one payment row gets a value.
    while (c.proximo()) {
        if (++n > 1)
            return std::nullopt;
        p = PagamentoUnico{c.valor(0).toString(), c.valor(1).toInt()};
    }
    return p;
}

bool atualizaPagamentoUnico(QSqlDatabase db,
                            const LadoLote &lado,
                            const QString &idRegistro,
                            int idOperacao,
                            const PagamentoUnico &p,
                            qint64 valorCentavos)
{
    Transacao t(db);
    // The lambda's `p` is a column prefix, filled in for %4 before every column: "D." qualifies
    // the columns for the joined select, and an empty prefix leaves them bare for the UPDATE.
    const auto onde = [&](const QString &p) {
        return QStringLiteral("%4%1 = :reg AND %4%2 = :pg AND %4ID_OPERACAO = :op "
                              "AND %4%3 = :linha")
            .arg(lado.chave, lado.chavePagamento, lado.chaveLinhaPagamento, p);
    };
    Consulta c(db,
               QStringLiteral("SELECT D.%1, D.%2, R.%3 FROM %4 D JOIN %5 R ON R.%6 = D.%6 "
                              "AND R.%7 = D.%7 WHERE ")
                       .arg(lado.valorLinhaPagamento,
                            lado.valorLinhaExterior,
                            lado.numeroPagamento,
                            lado.dadosPagamento,
                            lado.pagamento,
                            lado.chave,
                            lado.chavePagamento) +
                   onde(QStringLiteral("D.")));
    c(QStringLiteral("reg"), idRegistro)(QStringLiteral("pg"), p.idRp)(
        QStringLiteral("op"), idOperacao)(QStringLiteral("linha"), p.idPagto);
    c.executa();
    // When no row matches, the function returns false before the commit and writes nothing.
    if (!c.proximo())
        return false;
    const qint64 pago = decimalDoValor(c.valor(0), 2).value_or(0);
    const qint64 exterior = decimalDoValor(c.valor(1), 2).value_or(0);
    const bool registrado = !c.valor(2).toString().trimmed().isEmpty();
    QString coluna;
    // The new amount goes to whichever column already holds a positive value, the paid column
    // first. Example: paid 0 and abroad 15000 cents writes the abroad column. If both are zero or
    // unreadable (value_or(0)), the function returns false and writes nothing.
    if (pago > 0)
        coluna = lado.valorLinhaPagamento;
    else if (exterior > 0)
        coluna = lado.valorLinhaExterior;
    else
        return false;
    Consulta u(db,
               QStringLiteral("UPDATE %1 SET %2 = :v WHERE ").arg(lado.dadosPagamento, coluna) +
                   onde({}));
    u(QStringLiteral("v"), formataDecimal(valorCentavos, 2))(QStringLiteral("reg"), idRegistro)(
        QStringLiteral("pg"), p.idRp)(QStringLiteral("op"), idOperacao)(QStringLiteral("linha"),
                                                                        p.idPagto);
    u.executa();
    if (registrado) // a registered payment (invoicing) whose amount changes is rectified
        marcaRetificacaoPagamento(db, lado, idRegistro, p.idRp);
    // The commit comes after the rectification mark, so the new amount and the mark are committed
    // together.
    t.commit();
    return true;
}

void marcaRetificacaoPagamento(QSqlDatabase db,
                               const LadoLote &lado,
                               const QString &idRegistro,
                               const QString &idPagamento)
{
    // Delegates to marcaRetificacaoPendente with the payment as the target, named by the record
    // key and the payment key.
    marcaRetificacaoPendente(db, lado, AlvoEstado::Pagamento, {idRegistro, idPagamento});
}

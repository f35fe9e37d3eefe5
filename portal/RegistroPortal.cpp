/*
 * Database and text side of the portal's record and amendment flows for the acquisition and sale
 * sides. Each kind maps to a side descriptor, built once as a static, and to a page list for the
 * step table. leRegistroWeb reads a record with its party, operations, classifications and DI/RE
 * numbers. The formatting helpers turn these into the shapes the portal's fields and markup use,
 * and the confirmation readers parse the result page. The grava functions then store the outcome
 * in one transaction that is rerun on conflict, mark the typed rows as sent and write the audit
 * line.
 */
#include "portal/RegistroPortal.h"

#include "base/funcoes/FuncoesTexto.h"
#include "base/funcoes/Logs.h"
#include "batches/nucleo/LoteDigitado.h"
#include "db/ErroMotor.h"
#include "db/Transacao.h"
#include "db/dataset/DataSet.h"
#include "platform/Ajustes.h"
#include "platform/Decimal.h"
#include "platform/Erros.h"
#include "records/nucleo/EstadoRegistro.h"
#include "records/nucleo/LinhasVivas.h"

#include <QRegularExpression>

// Kinds 10 and 11 register a record and kinds 14 and 15 rectify one; retificacaoRegistroWeb picks
// out the latter pair.
bool fluxoRegistroWeb(int nTipoAcao)
{
    return nTipoAcao == 10 || nTipoAcao == 11 || nTipoAcao == 14 || nTipoAcao == 15;
}

bool retificacaoRegistroWeb(int nTipoAcao)
{
    return nTipoAcao == 14 || nTipoAcao == 15;
}

// Every text embeds the side's sigla s; the registration message ends with a label, and
// textoRegistroWeb appends the formatted number after it. "\r" separates the lines of the message.
TextosEnvioWeb textosEnvioWeb(const QString &s)
{
    TextosEnvioWeb t;
    t.textoIncluido = QStringLiteral("O %1 foi incluído com sucesso").arg(s);
    t.textoRetificado = QStringLiteral("O %1 foi retificado com sucesso").arg(s);
    t.acaoRegistro = QStringLiteral("Registro Automático de %1 em ").arg(s);
    t.acaoRegistroFalha = QStringLiteral("Registro Automático de %1 falhou em ").arg(s);
    t.acaoRetificacao = QStringLiteral("Retificação Automática de %1 em ").arg(s);
    t.acaoRetificacaoFalha = QStringLiteral("Retificação Automática de %1 falhou em ").arg(s);
    t.mensagemRegistro =
        QStringLiteral("%1 Registrado com sucesso!\rNúmero de Registro do %1: ").arg(s);
    t.mensagemRegistroFalha =
        QStringLiteral("ATENÇÃO!!!\r%1 NÃO REGISTRADO!\rHouve uma falha na conclusão do envio "
                       "do %1.")
            .arg(s);
    t.mensagemRetificacao = QStringLiteral("%1 retificado com sucesso!").arg(s);
    t.mensagemRetificacaoFalha =
        QStringLiteral("ATENÇÃO!!!\r%1 NÃO RETIFICADO!\rHouve uma falha na conclusão do envio "
                       "da retificação do %1.")
            .arg(s);
    return t;
}

namespace {

// colunaParte names the record column holding the other party's id: the buyer on the sale side,
// the seller on the acquisition side. leRegistroWeb uses it to reach ADQ_VEND. digitaRC, set only
// on the sale side, adds NR_RC to the classification query.
LadoRegistroWeb montaLado(bool venda)
{
    LadoRegistroWeb l;
    l.lado = venda ? &ladoRVS() : &ladoRAS();
    const QString s = l.lado->sigla;
    const QString m = venda ? QStringLiteral("/Siscoserv/") : QStringLiteral("/SiscoservAqui/");
    l.inicioRegistro = m + QStringLiteral("registroIncluir.do");
    l.inicioRetificacao = m + QStringLiteral("registroRetificar.do");
    l.colunaParte = venda ? QStringLiteral("ID_ADQUIRENTE") : QStringLiteral("ID_VENDEDOR");
    l.tituloParte =
        venda ? QStringLiteral("1. DADOS DO ADQUIRENTE") : QStringLiteral("1. DADOS DO VENDEDOR");
    l.tituloCadastro = QStringLiteral("Incluir %1 (Incluir Informações Cadastrais)").arg(s);
    l.tabelaRetificacao = l.lado->estadoRegistro.historico;
    l.digitaEmpregador = !venda;
    l.digitaRC = venda;
    // Assigning to the TextosEnvioWeb base replaces all shared texts at once. The acquisition
    // override of acaoRetificacao therefore has to come after this line, or it would be
    // overwritten.
    static_cast<TextosEnvioWeb &>(l) = textosEnvioWeb(s);
    if (!venda)
        l.acaoRetificacao = QStringLiteral("Retificação Automática de RAS realizada em ");
    return l;
}

QString texto(const Consulta &c, const QString &coluna)
{
    return c.valor(coluna).toString().trimmed();
}

QString dataCurta(const QDateTime &momento)
{
    return momento.date().toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Both descriptors are built on the first call and live until the program ends, so the returned
// reference stays valid. Kinds 11, 15, 17 and 19 get the sale side; every other kind, unknown ones
// included, gets the acquisition side.
const LadoRegistroWeb &ladoRegistroWeb(int nTipoAcao)
{
    static const LadoRegistroWeb ras = montaLado(false);
    static const LadoRegistroWeb rvs = montaLado(true);
    return nTipoAcao == 11 || nTipoAcao == 15 || nTipoAcao == 17 || nTipoAcao == 19 ? rvs : ras;
}

// The list becomes steps 2 onward of the step table, so its order fixes the step numbers. For
// example, registroInformarVendedor.do is step 3 in both lists, but registroFinalizarNegocio.do is
// step 6 when registering and step 7 when rectifying. Only 11 and 15 take the sale folder here.
QStringList paginasRegistroWeb(int nTipoAcao)
{
    const bool venda = nTipoAcao == 11 || nTipoAcao == 15;
    const QString m = venda ? QStringLiteral("/Siscoserv/") : QStringLiteral("/SiscoservAqui/");
    QStringList nomes;
    if (retificacaoRegistroWeb(nTipoAcao))
        nomes = {QStringLiteral("registroRetificar.do"),
                 QStringLiteral("registroInformarVendedor.do"),
                 QStringLiteral("registroInformarAdquirente.do"),
                 QStringLiteral("registroPrepararAlteracaoServico.do"),
                 QStringLiteral("registroAlterarServico.do"),
                 QStringLiteral("registroFinalizarNegocio.do"),
                 QStringLiteral("registroFinalizarInformacoes.do"),
                 QStringLiteral("registroConfirmarInclusao.do"),
                 QStringLiteral("registroVisualizarServico.do"),
                 QStringLiteral("salvarResponsavel.do"),
                 QStringLiteral("registroExcluirEnquadramento.do"),
                 QStringLiteral("registroExcluirNovoNumeroDI.do"),
                 QStringLiteral("registroExcluirNovoNumeroRE.do"),
                 QStringLiteral("registroExibirTelaNegocio.do"),
                 QStringLiteral("registroIncluirEnquadramento.do"),
                 QStringLiteral("registroIncluirNovoNumeroDI.do"),
                 QStringLiteral("registroIncluirNovoNumeroRE.do")};
    else
        nomes = {QStringLiteral("registroIncluir.do"),
                 QStringLiteral("registroInformarVendedor.do"),
                 QStringLiteral("registroInformarAdquirente.do"),
                 QStringLiteral("registroIncluirServico.do"),
                 QStringLiteral("registroFinalizarNegocio.do"),
                 QStringLiteral("registroFinalizarInformacoes.do"),
                 QStringLiteral("registroConfirmarInclusao.do"),
                 QStringLiteral("salvarResponsavel.do"),
                 QStringLiteral("registroIncluirEnquadramento.do"),
                 QStringLiteral("registroIncluirNovoNumeroDI.do"),
                 QStringLiteral("registroIncluirNovoNumeroRE.do")};
    QStringList r;
    for (const QString &n : nomes)
        r << m + n;
    return r;
}

namespace {

// numeros: the condition on the DI and RE rows typed.
RegistroWeb
leRegistroWeb(QSqlDatabase db, const LadoRegistroWeb &l, const QString &id, const QString &numeros)
{
    // Runs one query for the record, one for the party and one for the operations. For each
    // operation it runs one classification query and two number queries, then a payment count.
    // Table and column names come from the side descriptor; only ids are bound.
    const LadoLote &lado = *l.lado;
    RegistroWeb r;
    // Table and column names below come from the fixed side descriptors only.
    Consulta c(db,
               QStringLiteral("SELECT %1, ID_MOEDA, OBSERVACOES, VINCULO_EMPRESA, %2 FROM %3 "
                              "WHERE %1 = :id")
                   .arg(lado.chave, l.colunaParte, lado.registro));
    c.bind(QStringLiteral(":id"), id);
    c.executa();
    // A missing record throws; a missing party row only leaves parte empty.
    if (!c.proximo())
        throw Erro(QStringLiteral("%1 %2 não encontrado.").arg(lado.sigla, id.trimmed()));
    r.id = c.valor(0).toString();
    r.moeda = texto(c, QStringLiteral("ID_MOEDA"));
    r.observacoes = c.valor(QStringLiteral("OBSERVACOES")).toString();
    r.vinculo = c.valor(QStringLiteral("VINCULO_EMPRESA")).toInt();
    const QVariant idParte = c.valor(l.colunaParte);

    Consulta p(db,
               QStringLiteral("SELECT NOME, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, CIDADE, UF, "
                              "ID_PAIS, NIF, MOTIVO_NIF FROM ADQ_VEND WHERE ID_ADQ_VEND = :id"));
    p.bind(QStringLiteral(":id"), idParte);
    p.executa();
    if (p.proximo()) {
        ParteWeb &pa = r.parte;
        pa.nome = texto(p, QStringLiteral("NOME"));
        pa.endereco = texto(p, QStringLiteral("ENDERECO"));
        pa.numero = texto(p, QStringLiteral("NUMERO"));
        pa.complemento = texto(p, QStringLiteral("COMPLEMENTO"));
        pa.bairro = texto(p, QStringLiteral("BAIRRO"));
        pa.cidade = texto(p, QStringLiteral("CIDADE"));
        pa.uf = texto(p, QStringLiteral("UF"));
        pa.pais = texto(p, QStringLiteral("ID_PAIS"));
        pa.nif = texto(p, QStringLiteral("NIF"));
        // MOTIVO_NIF is kept as a QVariant so that motivoNifPortal can tell a null apart from 0.
        pa.motivoNif = p.valor(QStringLiteral("MOTIVO_NIF"));
    }

    Consulta o(db,
               QStringLiteral("SELECT ID_OPERACAO, DATA_INICIO, DATA_CONCLUSAO, ID_NBS, ID_PAIS, "
                              "MODO_PRESTACAO, VALOR, CNPJ_EMPREGADOR FROM %1 WHERE %2 = :id "
                              "ORDER BY ID_OPERACAO")
                   .arg(lado.operacao, lado.chave));
    o.bind(QStringLiteral(":id"), r.id);
    o.executa();
    while (o.proximo()) {
        OperacaoWeb op;
        op.id = o.valor(0).toInt();
        op.inicio = o.valor(1).toDate();
        op.conclusao = o.valor(2).toDate();
        op.nbs = texto(o, QStringLiteral("ID_NBS"));
        op.pais = texto(o, QStringLiteral("ID_PAIS"));
        op.modo = o.valor(QStringLiteral("MODO_PRESTACAO")).toInt();
        // A value that decimalDoValor cannot read, a null among them, becomes 0.
        op.valor = decimalDoValor(o.valor(QStringLiteral("VALOR")), 2).value_or(0);
        op.cnpjEmpregador = texto(o, QStringLiteral("CNPJ_EMPREGADOR"));
        r.operacoes << op;
    }

    // Rows waiting for their removal (-1) and rows removed (1) are not typed; rows sent before
    // are, since a rectification first removes every item the portal lists.
    const QString vivo = sqlLinhaDigitadaNoPortal();
    // The loop runs over references so that the classifications and numbers are added to the
    // operations already in r.
    for (OperacaoWeb &op : r.operacoes) {
        Consulta e(db,
                   QStringLiteral("SELECT ID_ENQUADRAMENTO%1 FROM %2 WHERE %3 = :id AND "
                                  "ID_OPERACAO = :op AND %4 ORDER BY ID_ENQUADRAMENTO")
                       .arg(l.digitaRC ? QStringLiteral(", NR_RC") : QString(),
                            lado.enquadramento,
                            lado.chave,
                            vivo));
        e.bind(QStringLiteral(":id"), r.id);
        e.bind(QStringLiteral(":op"), op.id);
        e.executa();
        while (e.proximo())
            op.enquadramentos << EnquadramentoWeb{e.valor(0).toString().trimmed(),
                                                  l.digitaRC ? e.valor(1).toString().trimmed()
                                                             : QString()};
        // DI runs first, so an operation's DI numbers come before its RE numbers in op.numeros.
        for (const bool di : {true, false}) {
            const QString coluna = di ? QStringLiteral("NR_DI") : QStringLiteral("NR_RE");
            Consulta n(
                db,
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id AND ID_OPERACAO = :op "
                               "AND %4 ORDER BY %1")
                    .arg(coluna, di ? lado.operacaoDI : lado.operacaoRE, lado.chave, numeros));
            n.bind(QStringLiteral(":id"), r.id);
            n.bind(QStringLiteral(":op"), op.id);
            n.executa();
            while (n.proximo())
                op.numeros << NumeroWeb{di, n.valor(0).toString().trimmed()};
        }
    }

    Consulta pg(
        db,
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :id").arg(lado.pagamento, lado.chave));
    pg.bind(QStringLiteral(":id"), r.id);
    // Any payment row, one or more, sets possuiPagamento.
    r.possuiPagamento = pg.escalar().toInt() > 0;
    return r;
}

} // namespace

RegistroWeb carregaRegistroWeb(QSqlDatabase db, const LadoRegistroWeb &l, const QString &id)
{
    return leRegistroWeb(db, l, id, sqlLinhaDigitadaNoPortal());
}

// Example: "Main St", "10", "", "Centro", "Lima", "LM" gives "Main St, 10 - Centro - Lima / LM".
// The state is added only after a city and only when semEstado is false. A blank street gives an
// empty text whatever the other parts hold.
QString enderecoParteExterior(const ParteWeb &p, bool semEstado)
{
    if (p.endereco.trimmed().isEmpty())
        return {};
    QString e = p.endereco.trimmed();
    const auto junta = [&e](const QString &antes, const QString &peca) {
        if (!peca.trimmed().isEmpty())
            e += antes + peca.trimmed();
    };
    junta(QStringLiteral(", "), p.numero);
    junta(QStringLiteral(" "), p.complemento);
    junta(QStringLiteral(" - "), p.bairro);
    junta(QStringLiteral(" - "), p.cidade);
    if (!p.cidade.trimmed().isEmpty() && !semEstado)
        junta(QStringLiteral(" / "), p.uf);
    return e;
}

// MOTIVO_NIF 0 maps to motivoNif1 and 1 to motivoNif2. A null, a blank, a non-number or any other
// number, such as 2, gives an empty text.
QString motivoNifPortal(const QVariant &motivoNif)
{
    // A null read from the database converts to 0: it is told apart before any conversion.
    if (motivoNif.isNull() || motivoNif.toString().trimmed().isEmpty())
        return {};
    bool ok = false;
    const int n = motivoNif.toInt(&ok);
    if (!ok)
        return {};
    if (n == 0)
        return QStringLiteral("motivoNif1");
    if (n == 1)
        return QStringLiteral("motivoNif2");
    return {};
}

QString dataPortal(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString valorPortal(qint64 centavos)
{
    return formataDecimalAgrupado(centavos, 2);
}

// Example: "123456789" gives "1.2345.67.89". A shorter code still gets all three dots, so "12"
// gives "1.2..".
QString nbsPortal(const QString &nbs)
{
    return nbs.mid(0, 1) + QLatin1Char('.') + nbs.mid(1, 4) + QLatin1Char('.') + nbs.mid(5, 2) +
           QLatin1Char('.') + nbs.mid(7, 2);
}

// Example: DI "1234567890" gives "12/3456789-0" and RE "123456789012" gives "12/3456789012".
// Characters past those positions are dropped.
QString numeroPortal(const NumeroWeb &n)
{
    if (n.di)
        return n.numero.mid(0, 2) + QLatin1Char('/') + n.numero.mid(2, 7) + QLatin1Char('-') +
               n.numero.mid(9, 1);
    return n.numero.mid(0, 2) + QLatin1Char('/') + n.numero.mid(2, 10);
}

// Example: "12345678" gives "12/345678"; anything after the eighth character is dropped.
QString rcPortal(const QString &rc)
{
    const QString t = rc.trimmed();
    return t.mid(0, 2) + QLatin1Char('/') + t.mid(2, 6);
}

// Example: " 007 " gives "7". A non-integer throws Erro, and through it so does
// paginaTemEnquadramento.
QString inteiroPortal(const QString &codigo)
{
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok);
    if (!ok)
        throw Erro(QStringLiteral("'%1' não é um número inteiro válido").arg(codigo.trimmed()));
    return QString::number(n);
}

// Spaces, an optional quote and leading zeros are allowed before the code, so code "12" matches
// ExcluirEnquadramento('0012' but not ExcluirEnquadramento('123'.
bool paginaTemEnquadramento(const QString &marcacao, const QString &codigo)
{
    // The whole code: "(1" must not be taken for the "(12" of another classification.
    const QRegularExpression re(
        QStringLiteral("return ExcluirEnquadramento\\(\\s*['\"]?0*%1(?![0-9])")
            .arg(QRegularExpression::escape(inteiroPortal(codigo))));
    return re.match(marcacao).hasMatch();
}

// Example: "1234567" gives "12/34567"; unlike textoRegistroWeb, every character after the first
// two is kept.
QString numeroRegistroPortal(const QString &numero)
{
    const QString t = numero.trimmed();
    return t.left(2) + QLatin1Char('/') + t.mid(2);
}

// ocorrencia counts from 0. Each text goes through RetiraPontuacao and trimming before the
// comparison. Because of the short-circuit, n grows only on a match, so ocorrencia 1 returns the
// index of the second matching text. A blank code, or fewer matches than asked for, gives -1.
int posicaoNbs(const QStringList &textos, const QString &nbs, int ocorrencia)
{
    const QString alvo = nbs.trimmed();
    if (alvo.isEmpty())
        return -1;
    int n = 0;
    for (int i = 0; i < textos.size(); ++i)
        if (RetiraPontuacao(textos.at(i)).trimmed() == alvo && n++ == ocorrencia)
            return i;
    return -1;
}

// The number is taken from the text after each id equal to "SUCESS" (trimmed, case-insensitive),
// so the last such id wins. An id in the last position has no following text and is not checked.
QString numeroConfirmado(const QStringList &ids, const QStringList &textos)
{
    QString numero;
    for (int i = 0; i + 1 < ids.size() && i + 1 < textos.size(); ++i)
        if (ids.at(i).trimmed().toUpper() == QLatin1String("SUCESS"))
            numero = RetiraPontuacao(textos.at(i + 1).trimmed());
    numero = numero.trimmed();
    static const QRegularExpression zeros(QStringLiteral("^0*$"));
    // An empty result, or one made only of zeros, means no number was read and returns an empty
    // text.
    if (zeros.match(numero).hasMatch())
        return {};
    return numero;
}

namespace {

QString faltaOperacao(const LadoLote &lado, const EnvioWeb &envio, int operacao)
{
    return QStringLiteral("A operação %1 do %2 %3 não existe mais no banco de dados.")
        .arg(QString::number(operacao), lado.sigla, envio.id.trimmed());
}

QString faltaRegistro(const LadoLote &lado, const EnvioWeb &envio)
{
    return QStringLiteral("O %1 %2 não existe mais no banco de dados.")
        .arg(lado.sigla, envio.id.trimmed());
}

// Each classification pair and each DI/RE pair is passed to marcaEnviado with the operation it
// belongs to; n.di chooses between Anexo::DI and Anexo::RE.
void marcaEnviados(QSqlDatabase db, const LadoLote &lado, const EnvioWeb &envio)
{
    for (const auto &[op, codigo] : envio.enquadramentos)
        marcaEnviado(db, lado, Anexo::Enquadramento, envio.id, op, codigo);
    for (const auto &[op, n] : envio.numeros)
        marcaEnviado(db, lado, n.di ? Anexo::DI : Anexo::RE, envio.id, op, n.numero);
}

} // namespace

// Stores the registration with the record number and date, marks the typed rows as sent and writes
// the audit line "acaoRegistro dd/MM/yyyy - number". Each attempt opens its own Transacao and
// commits only after every step.
void gravaRegistroWeb(QSqlDatabase db,
                      const LadoRegistroWeb &l,
                      const EnvioWeb &envio,
                      const QString &numero,
                      const QDateTime &momento)
{
    const LadoLote &lado = *l.lado;
    // Tried again when another workstation's save held the batch the record leaves
    // (revisaLotes): the registry has the answer, so it must not be lost to a meeting.
    repeteEmConflito(db, [&] {
        Transacao t(db);
        registraForaDoLote(db, lado, AlvoEstado::Registro, {envio.id}, numero, momento.date());
        marcaEnviados(db, lado, envio);
        gravaLogTabela(lado.sigla,
                       envio.id.trimmed(),
                       l.acaoRegistro + dataCurta(momento) + QStringLiteral(" - ") +
                           numero.trimmed());
        t.commit();
    });
}

void gravaRetificacaoWeb(QSqlDatabase db,
                         const LadoRegistroWeb &l,
                         const EnvioWeb &envio,
                         const QDateTime &momento)
{
    const LadoLote &lado = *l.lado;
    repeteEmConflito(db, [&] {
        Transacao t(db);
        // A false return means the record row is gone; the throw leaves the lambda before the
        // commit.
        if (!retificaForaDoLote(db, lado, AlvoEstado::Registro, {envio.id}, momento))
            throw Erro(faltaRegistro(lado, envio));
        marcaEnviados(db, lado, envio);
        // Confirms the pending exclusions of the record's rows after the typed rows are marked,
        // inside the same transaction.
        confirmaExclusoes(db, lado, envio.id);
        gravaLogTabela(lado.sigla, envio.id.trimmed(), l.acaoRetificacao + dataCurta(momento));
        t.commit();
    });
}

// Example: "1234567890" gives the message followed by "12/34567890"; characters past the tenth are
// dropped.
QString textoRegistroWeb(const LadoRegistroWeb &lado, const QString &numero)
{
    const QString n = numero.trimmed();
    return lado.mensagemRegistro + n.mid(0, 2) + QLatin1Char('/') + n.mid(2, 8);
}

// ---- amendments ----

bool fluxoAditivoWeb(int nTipoAcao)
{
    // Kinds 16 to 19 are amendments: 18 and 19 rectify, and 17 and 19 are on the sale side.
    return nTipoAcao >= 16 && nTipoAcao <= 19;
}

bool retificacaoAditivoWeb(int nTipoAcao)
{
    return nTipoAcao == 18 || nTipoAcao == 19;
}

namespace {

LadoAditivoWeb montaLadoAditivo(bool venda)
{
    LadoAditivoWeb l;
    // The amendment reuses the record descriptor of kind 17 or 16, which ladoRegistroWeb maps to
    // the sale or the acquisition side; its texts here are all set one by one.
    l.registro = &ladoRegistroWeb(venda ? 17 : 16);
    const QString s = venda ? QStringLiteral("RVS") : QStringLiteral("RAS");
    const QString m = venda ? QStringLiteral("/Siscoserv/") : QStringLiteral("/SiscoservAqui/");
    l.inicioInclusao = m + QStringLiteral("aditivoIncluir.do");
    l.inicioRetificacao = m + QStringLiteral("aditivoRetificar.do");
    l.resumoRetificacao = QStringLiteral("1- Aditivo ao %1").arg(s);
    // The two sides word their audit rows differently.
    l.acaoRegistro = venda ? QStringLiteral("Registro Automático de Aditivo RVS em ")
                           : QStringLiteral("Registro Automático de Aditivo RAS realizado em ");
    l.acaoRegistroFalha = QStringLiteral("Registro Automático de Aditivo %1 falhou em ").arg(s);
    l.acaoRetificacao = venda
                            ? QStringLiteral("Retificação Automática de Aditivo RVS em ")
                            : QStringLiteral("Retificação Automática de Aditivo RAS realizada em ");
    l.acaoRetificacaoFalha =
        venda ? QStringLiteral("Registro Automático de Aditivo RVS falhou em ")
              : QStringLiteral("Retificação Automática de Aditivo RAS falhou em ");
    l.mensagemRegistro =
        QStringLiteral("Aditivo de %1 registrado com sucesso!\rNúmero do Aditivo: ").arg(s);
    l.mensagemRegistroFalha = QStringLiteral("ATENÇÃO!!!\rADITIVO DE %1 NÃO REGISTRADO!\rHouve "
                                             "uma falha na conclusão do envio do aditivo de %1.")
                                  .arg(s);
    l.mensagemRetificacao = QStringLiteral("Aditivo de %1 retificado com sucesso!").arg(s);
    l.mensagemRetificacaoFalha =
        QStringLiteral("ATENÇÃO!!!\rADITIVO DE %1 NÃO RETIFICADO!\rHouve uma falha na conclusão "
                       "do envio da retificação do %1.")
            .arg(s);
    // Both flags are set only on the sale side. retificacaoLimpaLoteDaOperacao is passed on to
    // retificaForaDoLote by gravaRetificacaoAditivoWeb.
    l.falhaRetificacaoSempre = venda;
    l.retificacaoLimpaLoteDaOperacao = venda;
    return l;
}

} // namespace

const LadoAditivoWeb &ladoAditivoWeb(int nTipoAcao)
{
    static const LadoAditivoWeb ras = montaLadoAditivo(false);
    static const LadoAditivoWeb rvs = montaLadoAditivo(true);
    return nTipoAcao == 17 || nTipoAcao == 19 ? rvs : ras;
}

QStringList paginasAditivoWeb(int nTipoAcao)
{
    const bool venda = nTipoAcao == 17 || nTipoAcao == 19;
    const QString m = venda ? QStringLiteral("/Siscoserv/") : QStringLiteral("/SiscoservAqui/");
    QStringList nomes;
    // The order fixes the step numbers from step 2 on. Registration also lists
    // registroPrepararInclusaoServico.do and leaves out registroInformarAdquirente.do, so its
    // numbering differs from a record's.
    if (retificacaoAditivoWeb(nTipoAcao))
        nomes = {QStringLiteral("aditivoRetificar.do"),
                 QStringLiteral("registroInformarVendedor.do"),
                 QStringLiteral("registroPrepararAlteracaoServico.do"),
                 QStringLiteral("registroAlterarServico.do"),
                 QStringLiteral("registroFinalizarNegocio.do"),
                 QStringLiteral("registroFinalizarInformacoes.do"),
                 QStringLiteral("registroConfirmarInclusao.do"),
                 QStringLiteral("registroVisualizarServico.do"),
                 QStringLiteral("salvarResponsavel.do"),
                 QStringLiteral("registroExcluirEnquadramento.do"),
                 QStringLiteral("registroExcluirNovoNumeroDI.do"),
                 QStringLiteral("registroExcluirNovoNumeroRE.do"),
                 // The same page again: the lookup finds the one before, so this step never
                 // runs; it keeps the numbering of the steps after it.
                 QStringLiteral("registroExcluirNovoNumeroRE.do"),
                 QStringLiteral("registroExibirTelaNegocio.do"),
                 QStringLiteral("registroIncluirEnquadramento.do"),
                 QStringLiteral("registroIncluirNovoNumeroDI.do"),
                 QStringLiteral("registroIncluirNovoNumeroRE.do")};
    else
        nomes = {QStringLiteral("aditivoIncluir.do"),
                 QStringLiteral("registroInformarVendedor.do"),
                 QStringLiteral("registroPrepararInclusaoServico.do"),
                 QStringLiteral("registroIncluirServico.do"),
                 QStringLiteral("registroFinalizarNegocio.do"),
                 QStringLiteral("registroFinalizarInformacoes.do"),
                 QStringLiteral("registroConfirmarInclusao.do"),
                 QStringLiteral("salvarResponsavel.do"),
                 QStringLiteral("registroIncluirEnquadramento.do"),
                 QStringLiteral("registroIncluirNovoNumeroDI.do"),
                 QStringLiteral("registroIncluirNovoNumeroRE.do")};
    QStringList r;
    for (const QString &n : nomes)
        r << m + n;
    return r;
}

// Returns nullopt when no operation row has this id and operation. Otherwise it reads the whole
// record with the condition chosen below and keeps only the requested operation.
std::optional<AditivoWeb> carregaAditivoWeb(
    QSqlDatabase db, const LadoRegistroWeb &l, const QString &id, int operacao, bool retificacao)
{
    const LadoLote &lado = *l.lado;
    Consulta c(db,
               QStringLiteral("SELECT NR_ADITIVO FROM %1 WHERE %2 = :id AND ID_OPERACAO = :op")
                   .arg(lado.operacao, lado.chave));
    c.bind(QStringLiteral(":id"), id.trimmed());
    c.bind(QStringLiteral(":op"), operacao);
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    AditivoWeb a;
    a.numeroAditivo = c.valor(0).toString().trimmed();
    // The registration adds the operation to the registry: a DI or RE row already sent (by a
    // batch file or an earlier flow) is not typed again. The rectification removes every item
    // the portal lists first, so it types every row not excluded, as a record's does.
    const QString numeros =
        retificacao ? sqlLinhaDigitadaNoPortal()
                    : QStringLiteral("%1 AND %2")
                          .arg(sqlLinhaDigitadaNoPortal(), sqlLinhaPendenteRetificacao());
    a.registro = leRegistroWeb(db, l, id.trimmed(), numeros);
    QList<OperacaoWeb> so;
    // The filtering happens after the read, so the queries for the other operations still run.
    for (const OperacaoWeb &op : std::as_const(a.registro.operacoes))
        if (op.id == operacao)
            so << op;
    a.registro.operacoes = so;
    return a;
}

// Without the notice the result is a failure with an empty reason. A rectification succeeds on the
// notice alone. A registration takes the text after the first one starting "O ADITIVO N" as the
// number.
ConfirmacaoAditivo confirmacaoAditivo(bool retificacao, bool temAviso, const QStringList &textos)
{
    ConfirmacaoAditivo c;
    if (!temAviso)
        return c;
    if (retificacao) {
        c.sucesso = true;
        return c;
    }
    int i = 0;
    while (i < textos.size() &&
           textos.at(i).trimmed().left(11).toUpper() != QLatin1String("O ADITIVO N"))
        ++i;
    if (i + 1 >= textos.size()) {
        c.motivo = QStringLiteral("A página de confirmação não mostra o número do aditivo.");
        return c;
    }
    const QString lido = textos.at(i + 1).trimmed();
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    if (!digitos.match(lido).hasMatch()) {
        c.motivo =
            QStringLiteral("O número do aditivo na página de confirmação (\"%1\") não é válido.")
                .arg(lido.left(40));
        return c;
    }
    // Examples: "0007" gives "7"; "0000" is reported as zero; "1234" as more than three digits;
    // "12a" was already rejected above.
    QString numero = lido;
    while (numero.startsWith(QLatin1Char('0')))
        numero.remove(0, 1);
    if (numero.isEmpty()) {
        c.motivo = QStringLiteral("A página de confirmação mostra o número de aditivo zero.");
        return c;
    }
    if (numero.size() > 3) {
        c.motivo = QStringLiteral("O número do aditivo na página de confirmação (%1) tem mais "
                                  "de três algarismos.")
                       .arg(numero.left(40));
        return c;
    }
    c.sucesso = true;
    c.numero = numero;
    return c;
}

// Sets the operation's amendment state with its number and date, then empties the record's
// amendment batch. Either call returning false throws before the commit. The audit line ends with
// " - Aditivo: " and the number.
void gravaAditivoWeb(QSqlDatabase db,
                     const LadoAditivoWeb &l,
                     const EnvioWeb &envio,
                     int operacao,
                     const QString &numero,
                     const QDateTime &momento)
{
    const LadoLote &lado = *l.registro->lado;
    repeteEmConflito(db, [&] {
        Transacao t(db);
        if (!registraForaDoLote(
                db, lado, AlvoEstado::Aditivo, {envio.id, operacao}, numero, momento.date()))
            throw Erro(faltaOperacao(lado, envio, operacao));
        if (!esvaziaLoteAditivoNoRegistro(db, lado, Movimento::Registro, envio.id))
            throw Erro(faltaRegistro(lado, envio));
        marcaEnviados(db, lado, envio);
        gravaLogTabela(lado.sigla,
                       envio.id.trimmed(),
                       l.acaoRegistro + dataCurta(momento) + QStringLiteral(" - Aditivo: ") +
                           numero.trimmed());
        t.commit();
    });
}

void gravaRetificacaoAditivoWeb(QSqlDatabase db,
                                const LadoAditivoWeb &l,
                                const EnvioWeb &envio,
                                int operacao,
                                const QDateTime &momento)
{
    const LadoLote &lado = *l.registro->lado;
    // The id is trimmed once and used for every call inside the transaction.
    const QString id = envio.id.trimmed();
    repeteEmConflito(db, [&] {
        Transacao t(db);
        // The last argument is true only on the sale side; see montaLadoAditivo.
        if (!retificaForaDoLote(db,
                                lado,
                                AlvoEstado::Aditivo,
                                {id, operacao},
                                momento,
                                l.retificacaoLimpaLoteDaOperacao))
            throw Erro(faltaOperacao(lado, envio, operacao));
        if (!esvaziaLoteAditivoNoRegistro(db, lado, Movimento::Retificacao, id))
            throw Erro(faltaRegistro(lado, envio));
        marcaEnviados(db, lado, envio);
        // Unlike the record rectification, exclusions are confirmed only for this operation.
        confirmaExclusoes(db, lado, id, operacao);
        gravaLogTabela(lado.sigla, id, l.acaoRetificacao + dataCurta(momento));
        t.commit();
    });
}

// The reason is added on its own line only when it is not blank; otherwise the side's base failure
// message is returned alone.
QString textoFalhaAditivo(const LadoAditivoWeb &lado, bool retificacao, const QString &motivo)
{
    const QString base = retificacao ? lado.mensagemRetificacaoFalha : lado.mensagemRegistroFalha;
    return motivo.trimmed().isEmpty() ? base : base + QStringLiteral("\r") + motivo.trimmed();
}

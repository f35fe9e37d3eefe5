#include "imports/nucleo/QUILOM_Regras.h"

#include "base/dados/LadoLote.h"
#include "base/funcoes/FuncoesSistema.h"
#include "base/funcoes/FuncoesTexto.h"
#include "base/funcoes/Logs.h"
#include "batches/nucleo/LoteDigitado.h"
#include "db/dataset/DataSet.h"
#include "imports/nucleo/ExecucaoImportacao.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "platform/dbase/TabelaDbf.h"
#include "records/nucleo/Duplicacao.h"
#include "records/nucleo/GravacaoImportacao.h"
#include "records/nucleo/GravacaoRegistro.h"

#include <QHash>

#include <cmath>
#include <map>
#include <memory>

namespace {

PerguntaImportacao aviso(const QString &texto)
{
    return {PerguntaImportacao::Tipo::Aviso, texto};
}

void mostraStatusQuilom(const QString &texto)
{
    if (const auto &escreve = ambiente().painelStatus)
        escreve(texto);
}

bool mesmoTexto(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The tables of the folder, each opened once per run, with the orders asked of them.
class TabelasQuilom
{
public:
    explicit TabelasQuilom(QString pasta)
        : m_pasta(std::move(pasta))
    {
    }

    bool existe(const QString &nome) const { return !arquivoQuilom(m_pasta, nome).isEmpty(); }

    TabelaDbf &tabela(const QString &nome)
    {
        auto &t = m_tabelas[nome];
        if (!t) {
            const QString arquivo = arquivoQuilom(m_pasta, nome);
            if (arquivo.isEmpty())
                throw ErroArquivo(
                    QStringLiteral("Arquivo %1 não encontrado em %2").arg(nome, m_pasta));
            t = std::make_unique<TabelaDbf>(arquivo);
        }
        return *t;
    }

    OrdemDbf &ordem(const QString &nome, const QStringList &campos)
    {
        const QString chave = nome + QLatin1Char('|') + campos.join(QLatin1Char(';'));
        auto &o = m_ordens[chave];
        if (!o)
            o = std::make_unique<OrdemDbf>(tabela(nome), campos);
        return *o;
    }

    // The record of the first row whose key equals the values; -1 when none.
    int localiza(const QString &nome, const QStringList &campos, const QStringList &valores)
    {
        OrdemDbf &o = ordem(nome, campos);
        const int posicao = o.localiza(valores);
        return posicao < 0 ? -1 : o.registro(posicao);
    }

    QString texto(const QString &nome, int registro, const QString &campo)
    {
        TabelaDbf &t = tabela(nome);
        return t.texto(registro, t.campoObrigatorio(campo)).trimmed();
    }
    QDate data(const QString &nome, int registro, const QString &campo)
    {
        TabelaDbf &t = tabela(nome);
        return t.data(registro, t.campoObrigatorio(campo));
    }
    double numero(const QString &nome, int registro, const QString &campo)
    {
        TabelaDbf &t = tabela(nome);
        return t.numero(registro, t.campoObrigatorio(campo)).value_or(0.0);
    }

private:
    QString m_pasta;
    std::map<QString, std::unique_ptr<TabelaDbf>> m_tabelas;
    std::map<QString, std::unique_ptr<OrdemDbf>> m_ordens;
};

const QString QXPROC = QStringLiteral("QXPROC.DBF");
const QString QXIMPT = QStringLiteral("QXIMPT.DBF");
const QString QXDOCS = QStringLiteral("QXDOCS.DBF");
const QString QXEXPN = QStringLiteral("QXEXPN.DBF");
const QString QXADTN = QStringLiteral("QXADTN.DBF");
const QString QXMAPA = QStringLiteral("QXMAPA.DBF");
const QString QXRATE = QStringLiteral("QXRATE.DBF");
const QString FVCARG = QStringLiteral("FVCARG.DBF");
const QString FVMANF = QStringLiteral("FVMANF.DBF");
const QString FVCUST = QStringLiteral("FVCUST.DBF");

// The party typed on the form: its name and number; nullopt when the key names none.
struct ParteLida
{
    QString nome, cnpjCpf;
};
std::optional<ParteLida> leParteQuilom(QSqlDatabase db, const QString &codigo)
{
    const int id = parteExistente(db, codigo.trimmed());
    if (id == 0)
        return std::nullopt;
    Consulta c(db, QStringLiteral("SELECT NOME, CNPJ_CPF FROM ADQ_VEND WHERE ID_ADQ_VEND = :id"));
    c.bind(QStringLiteral("id"), id);
    c.executa();
    if (!c.proximo())
        return std::nullopt;
    return ParteLida{c.valor(0).toString().trimmed(), c.valor(1).toString().trimmed()};
}

// The QXIMPT row of the party typed on the form (by its CNPJ / CPF); -1 after the warning
// "Cliente ... não cadastrado no QUILOM!".
int importadorDoCliente(QSqlDatabase db,
                        TabelasQuilom &t,
                        const QString &cliente,
                        const Interlocutor &interlocutor)
{
    const std::optional<ParteLida> parte = leParteQuilom(db, cliente);
    const QString cnpj = parte ? parte->cnpjCpf : QString();
    const int reg = cnpj.isEmpty() ? -1 : t.localiza(QXIMPT, {QStringLiteral("CGCCPF")}, {cnpj});
    if (reg < 0)
        pergunta(interlocutor,
                 aviso(QStringLiteral("Cliente ") + (parte ? parte->nome : QString()) +
                       QStringLiteral("\rnão cadastrado no QUILOM!")));
    return reg;
}

// A QXIMPT row as a party of the register.
ParteImportada parteDoImportador(TabelasQuilom &t, int reg)
{
    const auto campo = [&](const char *nome) {
        return t.texto(QXIMPT, reg, QLatin1String(nome));
    };
    ParteImportada p;
    const QString cnpj = campo("CGCCPF");
    if (cnpj.size() == 11)
        p.pessoa = 0;
    else if (cnpj.size() == 14)
        p.pessoa = 1;
    p.cnpjCpf = cnpj;
    p.nome = (campo("NOME1") + QLatin1Char(' ') + campo("NOME2")).trimmed();
    p.endereco = campo("ENDER");
    p.numero = campo("NUMERO");
    p.complemento = campo("COMPLEMENT");
    p.bairro = campo("BAIRRO");
    p.cidade = campo("CIDADE");
    p.uf = campo("UF");
    p.idPais = campo("PAIS");
    p.cep = campo("CEP");
    p.idQuilom = campo("CODIGO");
    return p;
}

// The importer of a QXIMPT row: the party of that CNPJ / CPF, marked with the row's code, or a
// new party made of the row.
int parteDaLinha(QSqlDatabase db, TabelasQuilom &t, int reg)
{
    const QString cnpj = t.texto(QXIMPT, reg, QStringLiteral("CGCCPF"));
    const int id = parteImportadaPor(db, ChaveParte::CnpjCpf, cnpj);
    if (id == 0)
        return insereParteImportada(db, parteDoImportador(t, reg));
    ParteImportada marca;
    marca.idQuilom = t.texto(QXIMPT, reg, QStringLiteral("CODIGO"));
    atualizaParteImportada(db, id, marca);
    return id;
}

// Whether the texts of the list hold the code (the trimmed code occurs inside the trimmed list,
// as the settings keep several codes in one text).
bool listaContem(const QString &lista, const QString &codigo)
{
    const QString c = codigo.trimmed();
    return !c.isEmpty() && lista.trimmed().contains(c);
}

qint64 centavos(double valor)
{
    return std::llround(valor * 100.0);
}

bool casaImportada(const QStringList &casas, const QString &casa)
{
    const QString c = casa.trimmed();
    if (c.isEmpty())
        return false;
    for (const QString &e : casas)
        if (!e.trimmed().isEmpty() && mesmoTexto(e, c))
            return true;
    return false;
}

// Deletes the record the unit replaces, with its LOG row; the EXCLUSAO.LOG line waits for the
// commit.
void excluiSubstituido(QSqlDatabase db, const QString &id, const QString &acao)
{
    // The batches the record leaves follow the numbers of the processes they keep.
    const QList<int> lotes = lotesDoRegistro(db, ladoRAS(), id);
    excluiRegistro(db, ladoRAS(), id);
    revisaLotes(db, ladoRAS(), lotes);
    gravaLogTabela(QStringLiteral("RAS"), id, acao);
}

// The import run of a QUILOM table: blocks of 1,000 units, and the records the units replaced
// get their EXCLUSAO.LOG line once the block that replaced them is committed.
ExecucaoImportacao::Opcoes
opcoesComExclusoes(const QString &nome, const QString &origem, QStringList &trocados)
{
    return {nome, 1000, [&trocados, origem] {
                for (const QString &id : std::as_const(trocados))
                    GravaLogArquivo(QStringLiteral("EXCLUSAO.LOG"),
                                    QStringLiteral("Exclusão de RAS para nova importação do ") +
                                        origem + QStringLiteral(": ") + id);
                trocados.clear();
            }};
}

// "<Processo X | CE X> já cadastrado, sobrescrever?" (warning icon, No by default), put with
// the units kept so far committed.
bool sobrescreve(ExecucaoImportacao &exec, const QString &registro)
{
    PerguntaImportacao p{PerguntaImportacao::Tipo::SimNao,
                         registro + QStringLiteral(" já cadastrado, sobrescrever?")};
    p.iconeAviso = true;
    return exec.pergunta(p) == 1;
}

} // namespace

ConfigQuilom leConfigQuilom(QSqlDatabase db)
{
    Consulta c(db,
               QStringLiteral("SELECT FIRST 1 CAMINHO_QUILOM, NR_DI, DI_VINC, COD_DOCTO, COD_DESP, "
                              "ID_NBS, ID_NBS_OUTROS, MODO_PRESTACAO FROM CONFIG"));
    c.executa();
    ConfigQuilom r;
    if (!c.proximo())
        return r;
    const auto liga = [](const QVariant &v) {
        return v.isNull() || v.toInt() == -1;
    };
    r.pasta = c.valor(0).toString().trimmed();
    r.nrDi = liga(c.valor(1));
    r.diVinc = liga(c.valor(2));
    r.codDocto = c.valor(3).toString().trimmed();
    r.codDesp = c.valor(4).toString().trimmed();
    r.nbs = c.valor(5).toString().trimmed();
    r.nbsOutros = c.valor(6).toString().trimmed();
    const QVariant modo = c.valor(7);
    if (!modo.isNull() && !modo.toString().trimmed().isEmpty())
        r.modo = modo.toInt();
    return r;
}

QString pastaLocalQuilom(const QString &configurada)
{
    const QString pasta = configurada.trimmed();
    if (pasta.isEmpty())
        return {};
    QString local = pastaLocalDoWindows(pasta);
    if (!local.endsWith(QLatin1Char('/')))
        local += QLatin1Char('/');
    return local;
}

namespace {

// What one record of the sibling product becomes, read before its unit: the unit only writes.
struct RegistroQuilom
{
    QString id;          // the RAS key: the process reference or the cargo entry's number
    bool existe = false; // it replaces a record already there (the user said so)
    int parte = 0;       // the importer's party; 0: made of the QXIMPT row regImportador
    int regImportador = -1;
    CabecalhoImportado cab;
    OperacaoImportada op;
    QString nrDi; // the DI linked to operation 1; empty: none
    QString casa; // the process's house bill, for the cargo entries to pass over
};

// One source of the run: the processes of QXPROC or the cargo entries of FVCARG.
struct OrigemQuilom
{
    QString execucao; // the ExecucaoUnica name
    QString nome;     // "QUILOM" or "Fretiva", in the LOG and EXCLUSAO.LOG texts
    QString rotulo;   // "Processo " or "CE ": a unit's name in IMPORTACAO.LOG and at a stop
    QString titulo;   // the bar's caption
    // Reads the selected key at that position (1-based) of the total; nullopt: passed over. Its
    // warnings go to `avisos`, told together once the run has ended.
    std::function<std::optional<RegistroQuilom>(int posicao,
                                                int total,
                                                const QString &chave,
                                                ExecucaoImportacao &exec,
                                                QStringList &avisos)>
        le;
};

// The run of a selection, each record one unit committed in blocks of 1,000: the deletion of
// the record it replaces, its rows and LOG rows go together, the EXCLUSAO.LOG line after the
// commit. A unit refused or a failure ends the run with what was kept before it committed
// (ImportacaoInterrompida). False when the same import is already running.
bool executaSelecao(QSqlDatabase db,
                    TabelasQuilom &t,
                    const QStringList &selecao,
                    const OrigemQuilom &o,
                    const Interlocutor &interlocutor,
                    const std::function<void(const RegistroQuilom &)> &mantido)
{
    QStringList trocados;
    ExecucaoImportacao::Opcoes opcoes = opcoesComExclusoes(o.execucao, o.nome, trocados);
    opcoes.interlocutor = interlocutor;
    opcoes.rotulo = [&](int i) {
        return o.rotulo + selecao.value(i - 1);
    };
    QStringList avisos; // the keys passed over (and other warnings of a key), in their order
    // Told once the run's work is committed: one in its box, more in one list.
    const auto mostraAvisos = [&] {
        if (avisos.size() == 1) {
            pergunta(interlocutor, aviso(avisos.first()));
        } else if (avisos.size() > 1) {
            PerguntaImportacao lista{
                PerguntaImportacao::Tipo::Lista,
                QStringLiteral("%1 avisos da importação do %2:").arg(avisos.size()).arg(o.nome)};
            lista.iconeAviso = true;
            lista.linhas = avisos;
            pergunta(interlocutor, lista);
        }
    };
    ExecucaoImportacao exec(db, opcoes);
    if (!exec.iniciada())
        return false;
    const int total = int(selecao.size());
    exec.inicia(total, o.titulo);
    try {
        for (int i = 0; i < total; ++i) {
            std::optional<RegistroQuilom> lido = o.le(i + 1, total, selecao.at(i), exec, avisos);
            if (!lido)
                continue;
            RegistroQuilom &r = *lido;
            if (!exec.unidade(i + 1, [&] {
                    const int idParte =
                        r.parte != 0 ? r.parte : parteDaLinha(db, t, r.regImportador);
                    if (r.existe)
                        excluiSubstituido(
                            db, r.id, QStringLiteral("Exclusão para nova importação do ") + o.nome);
                    r.cab.parteNacional = idParte;
                    gravaCabecalhoImportado(db, ladoRAS(), r.cab, false);
                    // The record is new (a former one was deleted above): its operation and
                    // link are inserted without looking for stored ones.
                    r.op.operacaoNova = true;
                    gravaOperacaoImportada(db, ladoRAS(), r.id, r.op);
                    if (!r.nrDi.isEmpty())
                        vinculaNumeroImportado(
                            db, ladoRAS(), r.id, 1, TipoVinc::DI, r.nrDi, false, true);
                    gravaTotaisImportados(db, ladoRAS(), r.id);
                    gravaLogTabela(
                        QStringLiteral("RAS"), r.id, QStringLiteral("Inclusão de RAS (QUILOM)"));
                    // Last: a unit that got this far is kept, and its line follows its commit.
                    if (r.existe)
                        trocados << r.id;
                }))
                exec.encerraComRecusa(); // the records kept before it stay
            mantido(r);
        }
    } catch (const Abortar &) {
        exec.conclui();
        throw;
    } catch (const std::exception &e) {
        // What was kept before the failure stays; the warnings met before it are told first.
        try {
            exec.encerraComErro(e);
        } catch (...) {
            mostraAvisos();
            throw;
        }
    }
    exec.conclui();
    mostraAvisos();
    return true;
}

// A process of QXPROC: its expenses, importer, documents and freight.
std::optional<RegistroQuilom> leProcesso(QSqlDatabase db,
                                         TabelasQuilom &t,
                                         const ConfigQuilom &cfg,
                                         int posicao,
                                         int total,
                                         const QString &ref,
                                         ExecucaoImportacao &exec,
                                         QStringList &avisos)
{
    if (ref.isEmpty())
        return std::nullopt;
    const int reg = t.localiza(QXPROC, {QStringLiteral("REGISTRO")}, {ref});
    if (reg < 0) {
        avisos << QStringLiteral("Processo ") + ref + QStringLiteral(" não encontrado no QUILOM!");
        return std::nullopt;
    }
    mostraStatusQuilom(QStringLiteral("Importando Processo ") + ref +
                       QStringLiteral(", aguarde..."));
    const auto campo = [&](const char *nome) {
        return t.texto(QXPROC, reg, QLatin1String(nome));
    };
    const QString nrDi = RetiraPontuacao(campo("NR_DI")).trimmed();
    if (nrDi.isEmpty() && cfg.nrDi) {
        avisos << QStringLiteral("Processo ") + ref + QStringLiteral(" não registrado!");
        return std::nullopt;
    }
    const double collect = t.numero(QXPROC, reg, QStringLiteral("COLLECT"));
    if (collect == 0) {
        avisos << QStringLiteral("Processo ") + ref + QStringLiteral(" não possui frete Collect!");
        return std::nullopt;
    }
    if (collect < 0)
        return std::nullopt;
    exec.avanca(posicao,
                QStringLiteral("Recebendo Processo %1 (%2/%3)").arg(ref).arg(posicao).arg(total));

    // The expenses counted, in reais, turned into the freight currency.
    double despesas = 0;
    bool temDespesa = false;
    if (!cfg.codDesp.isEmpty()) {
        TabelaDbf &expn = t.tabela(QXEXPN);
        const int codDesp = expn.campoObrigatorio(QStringLiteral("COD_DESP"));
        const int vrReal = expn.campoObrigatorio(QStringLiteral("VR_REAL"));
        for (const int e : t.ordem(QXEXPN, {QStringLiteral("REGISTRO")}).corrida(ref))
            if (listaContem(cfg.codDesp, expn.texto(e, codDesp))) {
                temDespesa = true;
                despesas += expn.numero(e, vrReal).value_or(0.0);
            }
    }
    const double taxa = t.numero(QXPROC, reg, QStringLiteral("TAXA_FRT"));
    if (temDespesa && taxa == 0) {
        avisos << QStringLiteral("Processo ") + ref +
                      QStringLiteral(" sem taxa do frete (TAXA_FRT) para converter as "
                                     "despesas!\rO processo não foi importado.");
        return std::nullopt;
    }

    // The importer: the party already linked to its code, else the QXIMPT row's.
    const QString codImportador = campo("IMPORTADOR");
    int parte = parteImportadaPor(db, ChaveParte::IdQuilom, codImportador);
    int regImportador = -1;
    if (parte == 0) {
        regImportador = codImportador.isEmpty()
                            ? -1
                            : t.localiza(QXIMPT, {QStringLiteral("CODIGO")}, {codImportador});
        if (regImportador < 0) {
            avisos << QStringLiteral("Importador ") + codImportador +
                          QStringLiteral(" do Processo ") + ref +
                          QStringLiteral(" não cadastrado no QUILOM!\rO processo não foi "
                                         "importado.");
            return std::nullopt;
        }
    }

    const bool existe = registroExiste(db, ladoRAS(), ref);
    if (existe && !sobrescreve(exec, QStringLiteral("Processo ") + ref))
        return std::nullopt;

    // The rows read before the unit: the unit only writes.
    CabecalhoImportado cab;
    cab.id = ref;
    cab.referencia = campo("REFERENCIA");
    QString documento;
    {
        TabelaDbf &docs = t.tabela(QXDOCS);
        const int tipo = docs.campoObrigatorio(QStringLiteral("TIPO"));
        const int numero = docs.campoObrigatorio(QStringLiteral("NUMERO"));
        for (const int d : t.ordem(QXDOCS, {QStringLiteral("REGISTRO")}).corrida(ref))
            if (listaContem(cfg.codDocto, docs.texto(d, tipo))) {
                if (!documento.trimmed().isEmpty())
                    documento += QStringLiteral(" / ");
                documento += docs.texto(d, numero).trimmed();
            }
    }
    cab.documento = documento;
    cab.moeda = campo("MOEDA_FRT");
    QString obs;
    if (!campo("NUMERO").isEmpty())
        obs += QStringLiteral("MASTER: ") + campo("NUMERO").toUpper() + QStringLiteral("\r\n");
    if (!campo("HOUSE").isEmpty())
        obs += QStringLiteral("HOUSE: ") + campo("HOUSE").toUpper() + QStringLiteral("\r\n");
    if (t.existe(QXADTN)) {
        const int adtn = t.localiza(QXADTN, {QStringLiteral("REGISTRO")}, {ref});
        if (adtn >= 0)
            obs += QStringLiteral("INCOTERM: ") + t.texto(QXADTN, adtn, QStringLiteral("INCOTERM"));
    }
    cab.observacoes = obs;

    OperacaoImportada op;
    op.numero = 1;
    op.nbs = campo("VIA_TRANSP") == QLatin1String("01") ? cfg.nbs : cfg.nbsOutros;
    op.pais = campo("PAIS_PROC");
    op.inicio = t.data(QXPROC, reg, QStringLiteral("EMISSAO"));
    op.conclusao = t.data(QXPROC, reg, QStringLiteral("CHEGADA"));
    op.valor = centavos(collect + (temDespesa ? despesas / taxa : 0.0));
    op.modo = cfg.modo;

    RegistroQuilom r;
    r.id = ref;
    r.existe = existe;
    r.parte = parte;
    r.regImportador = regImportador;
    r.cab = cab;
    r.op = op;
    if (cfg.diVinc)
        r.nrDi = nrDi;
    r.casa = campo("HOUSE");
    return r;
}

} // namespace

namespace {
// The run, filling r as it goes: a run that ends on an error still tells what it imported.
void executaQUILOM(QSqlDatabase db, const PedidoQUILOM &p, ResultadoQUILOM &r)
{
    const ConfigQuilom cfg = leConfigQuilom(db);
    if (cfg.pasta.isEmpty()) {
        pergunta(p.interlocutor, aviso(QStringLiteral("Caminho do QUILOM não encontrado!")));
        r.fim = ResultadoQUILOM::Fim::Encerrada;
        return;
    }
    const QString pasta = pastaLocalQuilom(cfg.pasta);
    if (arquivoQuilom(pasta, QStringLiteral("QUILOM.EXE")).isEmpty()) {
        QString mostrada = cfg.pasta;
        if (!mostrada.endsWith(QLatin1Char('\\')) && !mostrada.endsWith(QLatin1Char('/')))
            mostrada += QLatin1Char('\\');
        pergunta(p.interlocutor,
                 {PerguntaImportacao::Tipo::Erro,
                  QStringLiteral("QUILOM.EXE não encontrado em ") + mostrada});
        r.fim = ResultadoQUILOM::Fim::Encerrada;
        return;
    }
    TabelasQuilom t(pasta);

    // The selection.
    QStringList selecao;
    const QString registro = p.registro.trimmed().toUpper();
    if (!registro.isEmpty()) {
        selecao << registro;
    } else if (p.inicio.isValid() && p.fim.isValid()) {
        QString importador;
        const bool porCliente = !p.cliente.trimmed().isEmpty();
        if (porCliente) {
            const int reg = importadorDoCliente(db, t, p.cliente, p.interlocutor);
            if (reg < 0) {
                r.fim = ResultadoQUILOM::Fim::Encerrada;
                return;
            }
            importador = t.texto(QXIMPT, reg, QStringLiteral("CODIGO"));
        }
        const QString campoData =
            p.filtroData == 1 ? QStringLiteral("DATA_DI") : QStringLiteral("DATA");
        OrdemDbf &o = t.ordem(
            QXPROC, {porCliente ? QStringLiteral("IMPORTADOR") : QStringLiteral("REGISTRO")});
        for (int pos = 0; pos < o.tamanho(); ++pos) {
            const int reg = o.registro(pos);
            const QDate d = t.data(QXPROC, reg, campoData);
            if (!d.isValid() || d < p.inicio || d > p.fim)
                continue;
            if (porCliente &&
                !mesmoTexto(t.texto(QXPROC, reg, QStringLiteral("IMPORTADOR")), importador))
                continue;
            if (t.numero(QXPROC, reg, QStringLiteral("COLLECT")) <= 0)
                continue;
            // With only registered processes asked for, one without its DI is not selected.
            if (cfg.nrDi && t.texto(QXPROC, reg, QStringLiteral("NR_DI")).isEmpty())
                continue;
            selecao << t.texto(QXPROC, reg, QStringLiteral("REGISTRO"));
        }
    } else {
        pergunta(
            p.interlocutor,
            aviso(QStringLiteral("Por favor informe o processo ou o período a ser importado!")));
        r.fim = ResultadoQUILOM::Fim::Encerrada;
        return;
    }
    r.selecionados = int(selecao.size());

    const OrigemQuilom origem{
        QStringLiteral("ImportarQUILOM"),
        QStringLiteral("QUILOM"),
        QStringLiteral("Processo "),
        QStringLiteral("Iniciando Importação de Processos do QUILOM, aguarde..."),
        [&](int posicao,
            int total,
            const QString &ref,
            ExecucaoImportacao &exec,
            QStringList &avisos) {
            return leProcesso(db, t, cfg, posicao, total, ref, exec, avisos);
        }};
    if (!executaSelecao(db, t, selecao, origem, p.interlocutor, [&](const RegistroQuilom &reg) {
            ++r.importados;
            if (!reg.casa.isEmpty() && !casaImportada(r.casas, reg.casa))
                r.casas << reg.casa;
        }))
        r.fim = ResultadoQUILOM::Fim::JaEmExecucao;
}
} // namespace

ResultadoQUILOM importaQUILOM(QSqlDatabase db, const PedidoQUILOM &p)
{
    ResultadoQUILOM r;
    executaQUILOM(db, p, r);
    return r;
}

namespace {

// The rates of QXRATE by currency and day, read once per run; "790" is the base currency.
class TaxasQuilom
{
public:
    explicit TaxasQuilom(TabelasQuilom &t)
        : m_t(t)
    {
    }

    std::optional<double> taxa(const QString &moeda, const QDate &dia)
    {
        if (moeda.trimmed() == QLatin1String("790"))
            return 1.0;
        if (!m_lidas) {
            m_lidas = true;
            TabelaDbf &r = m_t.tabela(QXRATE);
            const int codigo = r.campoObrigatorio(QStringLiteral("CODIGO"));
            const int data = r.campoObrigatorio(QStringLiteral("DATA"));
            const int taxa = r.campoObrigatorio(QStringLiteral("TX_REAL"));
            for (int i = 0; i < r.registros(); ++i) {
                if (r.excluido(i))
                    continue;
                const QString chave = r.texto(i, codigo).trimmed().toUpper() + QLatin1Char('|') +
                                      r.data(i, data).toString(Qt::ISODate);
                const std::optional<double> v = r.numero(i, taxa);
                if (v && *v > 0 && !m_taxas.contains(chave))
                    m_taxas.insert(chave, *v);
            }
        }
        const QString chave =
            moeda.trimmed().toUpper() + QLatin1Char('|') + dia.toString(Qt::ISODate);
        const auto it = m_taxas.constFind(chave);
        if (it == m_taxas.constEnd())
            return std::nullopt;
        return *it;
    }

private:
    TabelasQuilom &m_t;
    bool m_lidas = false;
    QHash<QString, double> m_taxas;
};

} // namespace

namespace {

// A cargo entry of FVCARG: its consignee, manifest, country and THC.
std::optional<RegistroQuilom> leCarga(QSqlDatabase db,
                                      TabelasQuilom &t,
                                      const ConfigQuilom &cfg,
                                      TaxasQuilom &taxas,
                                      const QStringList &casas,
                                      int posicao,
                                      int total,
                                      const QString &ce,
                                      ExecucaoImportacao &exec,
                                      QStringList &avisos)
{
    const int reg = t.localiza(FVCARG, {QStringLiteral("CE_NUMERO")}, {ce});
    if (reg < 0) {
        avisos << QStringLiteral("CE ") + ce + QStringLiteral(" não encontrado no Fretiva!");
        return std::nullopt;
    }
    mostraStatusQuilom(QStringLiteral("Importando CE ") + ce + QStringLiteral(", aguarde..."));
    const auto campo = [&](const char *nome) {
        return t.texto(FVCARG, reg, QLatin1String(nome));
    };
    const double frete = t.numero(FVCARG, reg, QStringLiteral("FRT_TOTAL"));
    // Only a house bill that is filled is compared with those of the processes.
    if (campo("FRT_TIPO").toUpper() != QLatin1String("C") || casaImportada(casas, campo("HOUSE"))) {
        if (frete == 0)
            avisos << QStringLiteral("CE ") + ce + QStringLiteral(" não possui valor de frete!");
        return std::nullopt;
    }
    exec.avanca(posicao, QStringLiteral("Recebendo CE %1 (%2/%3)").arg(ce).arg(posicao).arg(total));

    // The consignee: the party of its CNPJ / CPF, else the QXIMPT row's.
    const QString cnpj = campo("CNPJCONSIG");
    const int parte = parteImportadaPor(db, ChaveParte::CnpjCpf, cnpj);
    int regImportador = -1;
    if (parte == 0) {
        regImportador =
            cnpj.isEmpty() ? -1 : t.localiza(QXIMPT, {QStringLiteral("CGCCPF")}, {cnpj});
        if (regImportador < 0) {
            avisos << QStringLiteral("Consignatário ") + cnpj + QStringLiteral(" do CE ") + ce +
                          QStringLiteral(" não cadastrado no QUILOM!\rO CE não foi "
                                         "importado.");
            return std::nullopt;
        }
    }

    const bool existe = registroExiste(db, ladoRAS(), ce);
    if (existe && !sobrescreve(exec, QStringLiteral("CE ") + ce))
        return std::nullopt;

    CabecalhoImportado cab;
    cab.id = ce;
    cab.documento = campo("DOC_NUMERO");
    cab.moeda = campo("FRT_MOEDA");

    OperacaoImportada op;
    op.numero = 1;
    op.nbs = cfg.nbsOutros;
    op.inicio = t.data(FVCARG, reg, QStringLiteral("CE_EMISSAO"));
    const QString manifesto = campo("MANIFESTO");
    if (!manifesto.isEmpty() && t.existe(FVMANF)) {
        const int m = t.localiza(FVMANF, {QStringLiteral("MANIFESTO")}, {manifesto});
        if (m >= 0)
            op.conclusao = t.data(FVMANF, m, QStringLiteral("OPERACAO"));
    }
    const QString paisProc = campo("PAIS_PROC");
    if (!paisProc.isEmpty() && t.existe(QXMAPA)) {
        const int m = t.localiza(
            QXMAPA,
            {QStringLiteral("IMPORTADOR"), QStringLiteral("TABELA"), QStringLiteral("CODAUXIL")},
            {QStringLiteral("FRETIV"), QStringLiteral("Pais"), paisProc});
        if (m >= 0)
            op.pais = t.texto(QXMAPA, m, QStringLiteral("CODDRAVO"));
    }

    // THC: in the freight currency as it is; in another one through the rates of the day
    // the operation ends (else the day it starts). A charge without its rates is left out.
    double thc = 0;
    if (t.existe(FVCUST)) {
        TabelaDbf &cust = t.tabela(FVCUST);
        const int tipo = cust.campoObrigatorio(QStringLiteral("TIPO_DESP"));
        const int moeda = cust.campoObrigatorio(QStringLiteral("MOEDA"));
        const int valor = cust.campoObrigatorio(QStringLiteral("VALOR"));
        const QString moedaFrete = cab.moeda.trimmed();
        const QDate dia = op.conclusao.isValid() ? op.conclusao : op.inicio;
        for (const int c : t.ordem(FVCUST, {QStringLiteral("CE_NUMERO")}).corrida(ce)) {
            if (cust.texto(c, tipo).trimmed() != QLatin1String("THC"))
                continue;
            const double v = cust.numero(c, valor).value_or(0.0);
            const QString m = cust.texto(c, moeda).trimmed();
            if (mesmoTexto(m, moedaFrete)) {
                thc += v;
                continue;
            }
            const std::optional<double> taxaCarga = taxas.taxa(m, dia);
            const std::optional<double> taxaFrete = taxas.taxa(moedaFrete, dia);
            if (!taxaCarga || !taxaFrete) {
                avisos << QStringLiteral("Taxa de câmbio da moeda ") +
                              (taxaCarga ? moedaFrete : m) + QStringLiteral(" em ") +
                              dia.toString(QStringLiteral("dd/MM/yyyy")) +
                              QStringLiteral(" não encontrada no QUILOM!\rO THC do CE ") + ce +
                              QStringLiteral(" nessa moeda não foi considerado.");
                continue;
            }
            thc += v * *taxaCarga / *taxaFrete;
        }
    }
    op.valor = centavos(frete + thc);
    op.modo = cfg.modo;

    RegistroQuilom r;
    r.id = ce;
    r.existe = existe;
    r.parte = parte;
    r.regImportador = regImportador;
    r.cab = cab;
    r.op = op;
    return r;
}

} // namespace

namespace {
// The run, filling r as it goes: a run that ends on an error still tells what it imported.
void executaFretiva(QSqlDatabase db, const PedidoFretiva &p, ResultadoFretiva &r)
{
    const ConfigQuilom cfg = leConfigQuilom(db);
    if (cfg.pasta.isEmpty()) {
        pergunta(p.interlocutor, aviso(QStringLiteral("Caminho do QUILOM não encontrado!")));
        r.fim = ResultadoQUILOM::Fim::Encerrada;
        return;
    }
    if (!p.inicio.isValid() || !p.fim.isValid()) {
        pergunta(p.interlocutor,
                 aviso(QStringLiteral("Por favor informe o período a ser importado!")));
        r.fim = ResultadoQUILOM::Fim::Encerrada;
        return;
    }
    TabelasQuilom t(pastaLocalQuilom(cfg.pasta));
    const bool porCliente = !p.cliente.trimmed().isEmpty();
    QString consignatario;
    if (porCliente) {
        const int reg = importadorDoCliente(db, t, p.cliente, p.interlocutor);
        if (reg < 0) {
            r.fim = ResultadoQUILOM::Fim::Encerrada;
            return;
        }
        consignatario = t.texto(QXIMPT, reg, QStringLiteral("CGCCPF"));
    }

    QStringList selecao;
    {
        OrdemDbf &o = t.ordem(
            FVCARG, {porCliente ? QStringLiteral("CNPJCONSIG") : QStringLiteral("CE_NUMERO")});
        for (int pos = 0; pos < o.tamanho(); ++pos) {
            const int reg = o.registro(pos);
            const QDate d = t.data(FVCARG, reg, QStringLiteral("CE_EMISSAO"));
            if (!d.isValid() || d < p.inicio || d > p.fim)
                continue;
            if (porCliente &&
                !mesmoTexto(t.texto(FVCARG, reg, QStringLiteral("CNPJCONSIG")), consignatario))
                continue;
            const QString numero = t.texto(FVCARG, reg, QStringLiteral("CE_NUMERO"));
            if (numero.isEmpty() ||
                t.texto(FVCARG, reg, QStringLiteral("FRT_TIPO")).toUpper() != QLatin1String("C") ||
                t.numero(FVCARG, reg, QStringLiteral("FRT_TOTAL")) <= 0)
                continue;
            selecao << numero;
        }
    }
    r.selecionados = int(selecao.size());

    TaxasQuilom taxas(t);
    const OrigemQuilom origem{
        QStringLiteral("ImportarFretiva"),
        QStringLiteral("Fretiva"),
        QStringLiteral("CE "),
        QStringLiteral("Iniciando Importação de Processos do Fretiva, aguarde..."),
        [&](int posicao,
            int total,
            const QString &ce,
            ExecucaoImportacao &exec,
            QStringList &avisos) {
            return leCarga(db, t, cfg, taxas, p.casas, posicao, total, ce, exec, avisos);
        }};
    if (!executaSelecao(db, t, selecao, origem, p.interlocutor, [&](const RegistroQuilom &) {
            ++r.importados;
        }))
        r.fim = ResultadoQUILOM::Fim::JaEmExecucao;
}
} // namespace

ResultadoFretiva importaFretiva(QSqlDatabase db, const PedidoFretiva &p)
{
    ResultadoFretiva r;
    executaFretiva(db, p, r);
    return r;
}

// A generation run of 5,000 RAS of one acquirer (3 operations each): one XML file per record,
// the ZIP batch, the batch row and the record stamps, all through the run that every batch kind
// uses, next to a raw transactional update of the same stamp rows with the same values and one
// commit per row (measured on a slice and scaled). Each round starts from unstamped rows and an
// empty batch folder; best of three. Prints milliseconds. Run: ./bin/bench_lotes
#include "batches/nucleo/ArquivoLote.h"
#include "batches/nucleo/ExecucaoLote.h"
#include "bench/ApoioBench.h"
#include "db/Transacao.h"
#include "platform/Ambiente.h"
#include "platform/Memoria.h"
#include "records/nucleo/EstadoRegistro.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr int kRegistros = 5000;
constexpr int kOperacoes = 3;
constexpr int kFatia = 500; // rows of the one-commit-per-row run
constexpr int kRodadas = 3;

QString chave(int i)
{
    return QStringLiteral("RAS%1/26").arg(i, 6, 10, QLatin1Char('0'));
}

void insere(QSqlDatabase db)
{
    {
        Transacao t(db);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, CNPJ_CPF) VALUES (1, "
                                 "'ACME DO BRASIL S.A.', '12345678000195')"));
        executaBench(q, "ADQ_VEND");
        t.commit();
    }
    for (int i = 1; i <= kRegistros; ++i)
        insereRegistroBench(db, ladoRAS(), chave(i), kOperacoes, [](int n) {
            return QStringLiteral("%1.50").arg(1000 * n);
        });
    Transacao t(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE RAS SET ID_ADQUIRENTE = 1, OBSERVACOES = 'Serviços "
                             "técnicos prestados no exterior'"));
    executaBench(q, "partes");
    t.commit();
}

void zera(QSqlDatabase db)
{
    Transacao t(db);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE RAS SET ID_LOTE = NULL, ARQ_XML = NULL, DH_XML = NULL"));
    executaBench(q, "zera");
    q.prepare(QStringLiteral("DELETE FROM RAS_LOTE"));
    executaBench(q, "zera lotes");
    t.commit();
}

// The statements of the generator, prepared once per transaction as a generator keeps them.
struct Comandos
{
    quint64 transacao = 0;
    std::optional<QSqlQuery> registro;
    std::optional<QSqlQuery> operacoes;
    std::optional<GravadorEstado> estado;

    void prepara(QSqlDatabase db)
    {
        const quint64 atual = Transacao::atual(db.connectionName());
        if (atual == transacao && registro)
            return;
        transacao = atual;
        estado.reset();
        estado.emplace(db);
        registro.emplace(db);
        registro->prepare(
            QStringLiteral("SELECT ID_RAS, OBSERVACOES, ID_MOEDA FROM RAS WHERE ID_RAS = ?"));
        operacoes.emplace(db);
        operacoes->prepare(QStringLiteral(
            "SELECT ID_OPERACAO, ID_NBS, ID_PAIS, MODO_PRESTACAO, DATA_INICIO, "
            "CAST(VALOR AS VARCHAR(24)) FROM RAS_OPERACAO WHERE ID_RAS = ? ORDER BY ID_OPERACAO"));
    }
};

// The record's tree as the registration file lays it out, from its rows; the stamps through
// the record core.
ResultadoRegistro gera(Comandos &c, QSqlDatabase db, const LinhaExecucao &linha)
{
    c.prepara(db);
    const QString id = linha.chave.value(0).toString();
    QSqlQuery &r = *c.registro;
    r.bindValue(0, id);
    executaBench(r, "RAS");
    r.next();
    QSqlQuery &o = *c.operacoes;
    o.bindValue(0, id);
    executaBench(o, "RAS_OPERACAO");

    ResultadoRegistro res;
    res.arquivo.emplace(
        DocumentoXml(QStringLiteral("IncluirRAS"), QStringLiteral("incluir_RAS.xsd")));
    ArquivoDoRegistro &a = *res.arquivo;
    a.chaveNome = id;
    ElementoXml &raiz = *a.documento.raiz;
    raiz.define(QStringLiteral("NumeroRASEmpresa"), id);
    raiz.define(QStringLiteral("NomeVendedor"), QStringLiteral("GLOBEX CORPORATION"));
    raiz.define(QStringLiteral("EnderecoVendedor"), QStringLiteral("1 Main Street, Springfield"));
    raiz.define(QStringLiteral("CodigoPaisVendedor"), QStringLiteral("249"));
    raiz.define(QStringLiteral("IdentificadorFiscal"))
        .define(QStringLiteral("Nif"), QStringLiteral("US123"));
    while (o.next()) {
        ElementoXml &op = raiz.adiciona(QStringLiteral("Operacao"));
        const QString data = o.value(4).toDate().toString(QStringLiteral("yyyy-MM-dd"));
        op.define(QStringLiteral("NumeroOperacaoEmpresa"), o.value(0).toString());
        op.define(QStringLiteral("CodigoNbs"), o.value(1).toString());
        op.define(QStringLiteral("CodigoPaisDestino"), o.value(2).toString());
        op.define(QStringLiteral("ModoPrestacao"), o.value(3).toString());
        op.define(QStringLiteral("DataInicio"), data);
        op.define(QStringLiteral("DataConclusao"), data);
        op.define(QStringLiteral("Valor"), o.value(5).toString());
    }
    raiz.define(QStringLiteral("InfoComplementar"), r.value(1).toString());
    raiz.define(QStringLiteral("CodigoMoeda"), r.value(2).toString());
    const QDateTime momento = agora();
    a.carimba = [&c, id, momento](int idLote, const QString &arquivo) {
        MudancaEstado m;
        m.entraNoLote = MudancaEstado::EntradaLote{Movimento::Registro, idLote, arquivo, momento};
        c.estado->aplica(ladoRAS().estadoRegistro, {id}, m);
    };
    return res;
}

// The same stamps, keys and names known, no file.
void preparaCrua(QSqlQuery &q)
{
    q.prepare(
        QStringLiteral("UPDATE RAS SET ID_LOTE = ?, ARQ_XML = ?, DH_XML = ? WHERE ID_RAS = ?"));
}

void cruaUma(QSqlQuery &q, int i, const QDateTime &momento)
{
    q.bindValue(0, 1);
    q.bindValue(1, QStringLiteral("RAS%1111220260315420%2.xml").arg(i).arg(i % 1000));
    q.bindValue(2, momento);
    q.bindValue(3, chave(i));
    executaBench(q, "crua");
}

qint64 crua(QSqlDatabase db)
{
    QElapsedTimer t;
    t.start();
    Transacao tr(db);
    QSqlQuery q(db);
    preparaCrua(q);
    const QDateTime momento = QDateTime::currentDateTime();
    for (int i = 1; i <= kRegistros; ++i)
        cruaUma(q, i, momento);
    QSqlQuery l(db);
    l.prepare(QStringLiteral("INSERT INTO RAS_LOTE (ID_LOTE, LOTE, DATA_PROCESSAMENTO) VALUES "
                             "(1, 'RASACMEDOBRAS11122026031542.zip', CURRENT_DATE)"));
    executaBench(l, "crua lote");
    tr.commit();
    return t.elapsed();
}

qint64 commitPorLinha(QSqlDatabase db)
{
    QElapsedTimer t;
    t.start();
    const QDateTime momento = QDateTime::currentDateTime();
    for (int i = 1; i <= kFatia; ++i) {
        Transacao tr(db);
        QSqlQuery q(db);
        preparaCrua(q);
        cruaUma(q, i, momento);
        tr.commit();
    }
    return t.elapsed() * kRegistros / kFatia;
}

void esvaziaPasta(const QString &pasta)
{
    QDir(pasta).removeRecursively();
}

} // namespace

int main(int argc, char **argv)
{
    ajustaMemoriaDoProcesso(); // as the program does at start
    QCoreApplication app(argc, argv);
    BancoBench banco;
    QSqlDatabase db = banco.abre();
    insere(db);

    QList<LinhaExecucao> linhas;
    for (int i = 1; i <= kRegistros; ++i) {
        LinhaExecucao l;
        l.chaveParte = 1;
        l.nomeParte = QStringLiteral("ACME DO BRASIL S.A.");
        l.marcada = true;
        l.chave = {chave(i)};
        linhas.append(l);
    }
    const QString pasta = banco.arquivo(QStringLiteral("RAS"));

    qint64 geracao = -1, direta = -1, porLinha = -1;
    ResultadoExecucao r;
    auto melhor = [](qint64 &m, qint64 v) {
        m = m < 0 ? v : std::min(m, v);
    };
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        zera(db);
        esvaziaPasta(pasta);
        QElapsedTimer t;
        t.start();
        Comandos comandos;
        r = geraLotes(db,
                      TipoArquivo::RegistroRAS,
                      linhas,
                      [&](QSqlDatabase b, const LinhaExecucao &l) { return gera(comandos, b, l); });
        melhor(geracao, t.elapsed());

        zera(db);
        melhor(direta, crua(db));
        zera(db);
        melhor(porLinha, commitPorLinha(db));
    }

    std::printf("%d RAS of %d operations: %d files in %lld batch(es), %s\n",
                kRegistros,
                kOperacoes,
                r.gravados,
                (long long)r.lotes.size(),
                r.concluida ? "completed" : "FAILED");
    std::printf("generation run (XML, ZIP, rows)  %8lld ms\n", (long long)geracao);
    std::printf("raw transactional row updates    %8lld ms  ratio %.2f\n",
                (long long)direta,
                direta > 0 ? double(geracao) / direta : 0.0);
    std::printf("one commit per row (scaled)      %8lld ms  ratio %.2f\n",
                (long long)porLinha,
                geracao > 0 ? double(porLinha) / geracao : 0.0);
    db = QSqlDatabase();
    return 0;
}

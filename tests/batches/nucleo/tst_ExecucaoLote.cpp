#include "base/dados/uDM.h"
#include "base/janelas/uProgressoX.h"
#include "batches/janelas/ConclusaoLote.h"
#include "batches/nucleo/ExecucaoLote.h"
#include "batches/nucleo/NomesLote.h"
#include "db/Banco.h"
#include "db/Transacao.h"
#include "platform/Ambiente.h"
#include "platform/Erros.h"
#include "records/nucleo/EstadoRegistro.h"
#include "tests/testsupport/Impressao.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QXmlStreamReader>

#include <zip.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <thread>

// How a platform plugin hands Qt what the user types: queued, delivered when the event loop
// next takes input (QTest delivers at once). QtGui exports it; its header comes only with Qt's
// private headers, which the build does not use.
class Q_GUI_EXPORT QWindowSystemInterface
{
public:
    struct AsynchronousDelivery;
    template<typename Entrega>
    static bool handleKeyEvent(QWindow *window,
                               QEvent::Type tipo,
                               int tecla,
                               Qt::KeyboardModifiers modificadores,
                               const QString &texto = QString(),
                               bool repetida = false,
                               ushort vezes = 1);
};

namespace {

const QDateTime Momento(QDate(2026, 12, 11), QTime(3, 15, 42, 7));
const QDateTime MomentoRegistro(QDate(2026, 12, 10), QTime(9, 0));

struct EntradaZip
{
    QString nome;
    int metodo = -1;
    QByteArray dados;
};

// The archive as a reader sees it: each entry's name, method and content, in order.
QList<EntradaZip> leZip(const QString &caminho)
{
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &erro);
    if (!z) {
        ADD_FAILURE() << "cannot open " << caminho.toStdString();
        return {};
    }
    QList<EntradaZip> l;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        EntradaZip e;
        e.nome = QString::fromUtf8(st.name);
        e.metodo = st.comp_method;
        e.dados.resize(qsizetype(st.size));
        zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (f) {
            zip_fread(f, e.dados.data(), st.size);
            zip_fclose(f);
        }
        l.append(e);
    }
    zip_discard(z);
    return l;
}

QStringList nomes(const QList<EntradaZip> &entradas)
{
    QStringList l;
    for (const EntradaZip &e : entradas)
        l << e.nome;
    return l;
}

// What the folder holds, subfolders included.
QStringList conteudoPasta(const QString &pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                 QDir::Name);
}

QByteArray leArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// A batch file as the registry reads it: declaration first, no byte-order mark, the kind's root
// with xmlns:xsi then the schema, and the record the fake generator put in it.
void confereXml(const QByteArray &xml, const DefinicaoArquivo &tipo, const QString &registro)
{
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><"))
        << xml.left(60).data();
    QXmlStreamReader r(xml);
    r.setNamespaceProcessing(false);
    ASSERT_TRUE(r.readNextStartElement()) << r.errorString().toStdString();
    EXPECT_EQ(r.name().toString(), tipo.raiz);
    const QXmlStreamAttributes a = r.attributes();
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a.at(0).qualifiedName().toString(), "xmlns:xsi");
    EXPECT_EQ(a.at(0).value().toString(), "http://www.w3.org/2001/XMLSchema-instance");
    EXPECT_EQ(a.at(1).qualifiedName().toString(), "xsi:noNamespaceSchemaLocation");
    EXPECT_EQ(a.at(1).value().toString(), tipo.esquema);
    ASSERT_TRUE(r.readNextStartElement());
    EXPECT_EQ(r.name().toString(), "NumeroRASEmpresa");
    EXPECT_EQ(r.readElementText(), registro);
}

// A file the registry's rules accept for the record (registration of either side), with the
// given observations; party 3 is a natural person (no TipoVinculacao).
DocumentoXml documentoAceito(const DefinicaoArquivo &d,
                             const QString &id,
                             const QString &observacoes,
                             const QVariant &parte)
{
    const QString c = d.venda ? QStringLiteral("Adquirente") : QStringLiteral("Vendedor");
    DocumentoXml doc(d.raiz, d.esquema);
    ElementoXml &r = *doc.raiz;
    r.define(d.venda ? "NumeroRVSEmpresa" : "NumeroRASEmpresa", id);
    r.define("Nome" + c, "ACME");
    r.define("Endereco" + c, "Main St 10");
    r.define("CodigoPais" + c, "US");
    r.define("IdentificadorFiscal").define("Nif", "N123");
    if (parte.toInt() != 3)
        r.define("TipoVinculacao", "0");
    ElementoXml &o = r.adiciona("Operacao");
    o.define("NumeroOperacaoEmpresa", "1");
    o.define("CodigoNbs", "111111111");
    o.define("CodigoPaisDestino", "US");
    o.define("ModoPrestacao", "1");
    o.define("DataInicio", "2026-01-05");
    o.define("DataConclusao", "2026-02-05");
    o.define("Valor", "100.00");
    r.define("InfoComplementar", observacoes);
    r.define("CodigoMoeda", "220");
    return doc;
}

class Execucao : public TesteBanco
{
protected:
    void SetUp() override
    {
        TesteBanco::SetUp();
        ambiente().relogio = [this] {
            const QDateTime t = m_relogio;
            m_relogio = m_relogio.addMSecs(m_passo);
            return t;
        };
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, CNPJ_CPF) "
                "VALUES (1, 'ACME', ' 11.111.111/0001-11 ')");
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, CNPJ_CPF) "
                "VALUES (2, 'ACME', '22.222.222/0001-22')");
        executa("INSERT INTO ADQ_VEND (ID_ADQ_VEND, NOME, CNPJ_CPF) "
                "VALUES (3, 'BETA LTDA', '333.333.333-33')");
        m_pastaRAS = pastaArquivosLote(false);
    }

    // A RAS of the party, and its row in the list.
    LinhaExecucao linha(const QString &id, int parte, bool marcada = true)
    {
        if (!m_criados.contains(id)) {
            m_criados.insert(id);
            executa(QStringLiteral("INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE) VALUES ('%1', %2)")
                        .arg(id)
                        .arg(parte));
        }
        LinhaExecucao l;
        l.chaveParte = parte;
        l.nomeParte = parte == 3 ? QStringLiteral(" BETA LTDA ") : QStringLiteral("ACME");
        l.marcada = marcada;
        l.chave = {id};
        return l;
    }

    // The row as a list read it while the record was in no batch.
    LinhaExecucao lida(const QString &id, int parte, bool marcada = true)
    {
        LinhaExecucao l = linha(id, parte, marcada);
        l.lotesLidos.insert("ID_LOTE", QVariant(QMetaType(QMetaType::Int)));
        return l;
    }

    // The fake generator: one file per record with the record key in it (and the record's
    // payload), stamped through the record core; the scripted skips and failure.
    GeradorRegistro gerador(TipoArquivo tipo)
    {
        return [this, tipo](QSqlDatabase db, const LinhaExecucao &l) {
            const DefinicaoArquivo &d = definicaoArquivo(tipo);
            const QString id = l.chave.value(0).toString();
            m_chamados << id;
            if (id == m_falhaEm)
                throw ErroBanco(QStringLiteral("falhou "));
            ResultadoRegistro r;
            if (m_recusas.contains(id)) {
                r.recusa = m_recusas.value(id);
                return r;
            }
            r.arquivo.emplace(documentoAceito(d, id, m_conteudo.value(id), l.chaveParte));
            r.arquivo->chaveNome = id;
            r.arquivo->carimba = [db, &d, l](int idLote, const QString &arquivo) {
                poeNoLote(
                    db, d.lado(), d.alvo, l.chave, d.movimento, idLote, arquivo, MomentoRegistro);
            };
            return r;
        };
    }

    ResultadoExecucao gera(const QList<LinhaExecucao> &linhas,
                           TipoArquivo tipo = TipoArquivo::RegistroRAS,
                           const OpcoesExecucao &opcoes = {})
    {
        return geraLotes(banco(), tipo, linhas, gerador(tipo), opcoes);
    }

    // ID_LOTE | ARQ_XML | DH_XML of a record; "||" when it was not stamped.
    QString carimbo(const QString &tabela, const QString &chave, const QString &id) const
    {
        QSqlQuery q(banco());
        q.prepare(QStringLiteral("SELECT ID_LOTE, ARQ_XML, DH_XML FROM %1 WHERE %2 = :id")
                      .arg(tabela, chave));
        q.bindValue(":id", id);
        if (!q.exec() || !q.next())
            return "(missing)";
        return (q.value(0).isNull() ? QString() : q.value(0).toString()) + "|" +
               q.value(1).toString().trimmed() + "|" +
               q.value(2).toDateTime().toString("dd/MM/yyyy HH:mm");
    }
    QString carimboRAS(const QString &id) const { return carimbo("RAS", "ID_RAS", id); }

    // Every batch row, "ID_LOTE name DATA_PROCESSAMENTO", with a mark for any other column set.
    QStringList lotes(const QString &tabela = "RAS_LOTE") const
    {
        const QString outro = tabela == "RAS_LOTE" ? "LOTE_RP" : "LOTE_RF";
        QSqlQuery q(banco());
        q.exec(QStringLiteral("SELECT ID_LOTE, COALESCE(LOTE, '') || COALESCE(LOTE_RETIF, '') || "
                              "COALESCE(LOTE_ADITIVO, '') || COALESCE(%1, '') || "
                              "COALESCE(LOTE_ADITIVO_RETIF, ''), DATA_PROCESSAMENTO, STATUS, "
                              "PROTOCOLO, LOTE_OK, ERRO_LOTE FROM %2 ORDER BY ID_LOTE")
                   .arg(outro, tabela));
        QStringList l;
        while (q.next()) {
            QString t = q.value(0).toString() + " " + q.value(1).toString() + " " +
                        q.value(2).toDate().toString("dd/MM/yyyy");
            if (q.value(2).metaType().id() != QMetaType::QDate)
                t += " (not a DATE)";
            for (int c = 3; c <= 6; ++c)
                if (!q.value(c).isNull())
                    t += " +" + q.value(c).toString();
            l << t;
        }
        return l;
    }

    QDateTime m_relogio = Momento;
    int m_passo = 0;
    QString m_pastaRAS;
    QSet<QString> m_criados;
    QStringList m_chamados;
    QHash<QString, QString> m_recusas;
    QHash<QString, QString> m_conteudo;
    QString m_falhaEm;
};

// ---------------------------------------------------------------------------------------------

TEST_F(Execucao, gruposPelaChaveDaParte)
{
    escreve("RAS/OLD.xml", "<velho/>");
    escreve("RAS/OLD.zip", "PK velho");
    const QList<LinhaExecucao> lista = {
        linha("R1", 1),
        linha("R2", 1, false),
        linha("R3", 3, false), // another party, unticked: the group of party 1 goes on
        linha("R4", 1),
        linha("R5", 2), // the same name under another key: a group of its own
        linha("R6", 3),
    };
    const ResultadoExecucao r = gera(lista);

    EXPECT_TRUE(r.concluida);
    EXPECT_EQ(r.gravados, 4);
    EXPECT_EQ(r.recusados, 0);
    EXPECT_TRUE(r.recusas.isEmpty()) << r.recusas.join("\n").toStdString();

    // The second ACME batch begins in the same second: its name moves one second on.
    const QStringList zips = {
        "RASACME11122026031542.zip", "RASACME11122026031543.zip", "RASBETALTDA11122026031542.zip"};
    const QList<QStringList> xmls = {{"RASR11112202603154207.xml", "RASR41112202603154207.xml"},
                                     {"RASR51112202603154207.xml"},
                                     {"RASR61112202603154207.xml"}};
    const QStringList cnpjs = {"11.111.111/0001-11", "22.222.222/0001-22", "333.333.333-33"};
    ASSERT_EQ(r.lotes.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const LoteGerado &l = r.lotes.at(i);
        EXPECT_EQ(l.tipo, TipoArquivo::RegistroRAS);
        EXPECT_EQ(l.idLote, i + 1); // the batch table was empty
        EXPECT_EQ(l.pasta, m_pastaRAS);
        EXPECT_EQ(l.zip, zips.at(i));
        EXPECT_EQ(l.cnpjCpf, cnpjs.at(i));
        EXPECT_EQ(l.arquivos, xmls.at(i));
        const QList<EntradaZip> entradas = leZip(m_pastaRAS + l.zip);
        EXPECT_EQ(nomes(entradas), xmls.at(i));
        for (const EntradaZip &e : entradas) {
            EXPECT_EQ(e.metodo, ZIP_CM_DEFLATE);
            confereXml(e.dados, definicaoArquivo(TipoArquivo::RegistroRAS), e.nome.mid(3, 2));
        }
    }
    EXPECT_EQ(lotes(),
              QStringList({"1 RASACME11122026031542.zip 11/12/2026",
                           "2 RASACME11122026031543.zip 11/12/2026",
                           "3 RASBETALTDA11122026031542.zip 11/12/2026"}));
    EXPECT_EQ(carimboRAS("R1"), "1|RASR11112202603154207.xml|10/12/2026 09:00");
    EXPECT_EQ(carimboRAS("R2"), "||");
    EXPECT_EQ(carimboRAS("R3"), "||");
    EXPECT_EQ(carimboRAS("R4"), "1|RASR41112202603154207.xml|10/12/2026 09:00");
    EXPECT_EQ(carimboRAS("R5"), "2|RASR51112202603154207.xml|10/12/2026 09:00");
    EXPECT_EQ(carimboRAS("R6"), "3|RASR61112202603154207.xml|10/12/2026 09:00");
    EXPECT_EQ(m_chamados, QStringList({"R1", "R4", "R5", "R6"}));

    // Only the batches were added; the XML files and the run's own folder are gone.
    EXPECT_EQ(conteudoPasta(m_pastaRAS),
              QStringList({"OLD.xml", "OLD.zip", zips.at(0), zips.at(1), zips.at(2)}));
    EXPECT_EQ(leArquivo(m_pastaRAS + "OLD.xml"), "<velho/>");
    EXPECT_EQ(leArquivo(m_pastaRAS + "OLD.zip"), "PK velho");

    const QString prefixo = "Gerando arquivo de Lote RAS - Adquirente ";
    EXPECT_EQ(andamento.resumo("inicia"),
              QStringList({"0/6 Iniciando geração de arquivo(s) de Lote - RAS, Aguarde..."}));
    EXPECT_EQ(andamento.resumo("avanca"),
              QStringList({"1/6 " + prefixo + "ACME - 17%",
                           "4/6 " + prefixo + "ACME - 67%",
                           "5/6 " + prefixo + "ACME - 83%",
                           "6/6 " + prefixo + "BETA LTDA - 100%"}));
    EXPECT_FALSE(andamento.barraAberta());
}

TEST_F(Execucao, nomesTomadosAvancamOCarimbo)
{
    escreve("RAS/RASR11112202603154207.xml", "<velho/>");
    escreve("RAS/RASACME11122026031542.zip", "PK velho");
    executa("INSERT INTO RAS_LOTE (ID_LOTE, LOTE) VALUES (7, 'RASACME11122026031543.zip')");
    executa("INSERT INTO RAS_LOTE (ID_LOTE, LOTE_RP) VALUES (3, 'RASACME11122026031544.zip')");
    // Two rows of one record (as the amendment lists have) give two files of one key.
    const ResultadoExecucao r = gera({linha("R1", 1), linha("R1", 1), linha("R2", 1)});

    ASSERT_TRUE(r.concluida);
    ASSERT_EQ(r.lotes.size(), 1);
    // 42: a file of the folder; 43: a batch of the kind; 44: a batch of another kind.
    EXPECT_EQ(r.lotes.at(0).zip, "RASACME11122026031545.zip");
    EXPECT_EQ(r.lotes.at(0).idLote, 8);
    // 07: a file of the folder; 08: a file of this run.
    const QStringList xmls = {
        "RASR11112202603154208.xml", "RASR11112202603154209.xml", "RASR21112202603154207.xml"};
    EXPECT_EQ(r.lotes.at(0).arquivos, xmls);
    EXPECT_EQ(nomes(leZip(m_pastaRAS + "RASACME11122026031545.zip")), xmls);
    EXPECT_EQ(leArquivo(m_pastaRAS + "RASR11112202603154207.xml"), "<velho/>");
    EXPECT_EQ(leArquivo(m_pastaRAS + "RASACME11122026031542.zip"), "PK velho");
    EXPECT_EQ(carimboRAS("R1"), "8|RASR11112202603154209.xml|10/12/2026 09:00");
}

TEST_F(Execucao, recusadosContamParaOFimDoGrupo)
{
    m_recusas = {{"R1", "RAS R1 não encontrado!"},
                 {"R3", ""},
                 {"R4", "RAS R4 não possui Operações cadastradas!"}};
    const ResultadoExecucao r = gera({
        linha("R1", 1), // first of its group
        linha("R2", 1),
        linha("R3", 1), // last of its group, silently
        linha("R4", 3), // the only row of its group
        linha("R5", 2),
        linha("R6", 2, false),
    });

    EXPECT_TRUE(r.concluida);
    EXPECT_EQ(r.recusados, 3);
    EXPECT_EQ(r.gravados, 2);
    const QStringList recusas = {"RAS R1 não encontrado!",
                                 "RAS R4 não possui Operações cadastradas!"};
    EXPECT_EQ(r.recusas, recusas);
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join("\n").toStdString();

    ASSERT_EQ(r.lotes.size(), 2);
    EXPECT_EQ(r.lotes.at(0).arquivos, QStringList({"RASR21112202603154207.xml"}));
    EXPECT_EQ(r.lotes.at(1).arquivos, QStringList({"RASR51112202603154207.xml"}));
    EXPECT_EQ(r.lotes.at(1).zip, "RASACME11122026031543.zip");
    EXPECT_EQ(lotes(),
              QStringList({"1 RASACME11122026031542.zip 11/12/2026",
                           "2 RASACME11122026031543.zip 11/12/2026"}));
    EXPECT_EQ(carimboRAS("R1"), "||");
    EXPECT_EQ(carimboRAS("R2"), "1|RASR21112202603154207.xml|10/12/2026 09:00");
    EXPECT_EQ(carimboRAS("R4"), "||");
    EXPECT_EQ(carimboRAS("R5"), "2|RASR51112202603154207.xml|10/12/2026 09:00");
    // The party whose rows were all skipped has no batch.
    EXPECT_EQ(conteudoPasta(m_pastaRAS),
              QStringList({"RASACME11122026031542.zip", "RASACME11122026031543.zip"}));

    // At the end of the run the messages are listed in one window, in the order of the rows,
    // before the box naming the batches.
    roteiro.respostas << 0; // "&OK"
    EXPECT_EQ(concluiExecucao(r, [](const LoteGerado &) {}), EscolhaConclusao::Ok);
    ASSERT_EQ(roteiro.vistas.size(), 2);
    EXPECT_EQ(roteiro.vistas.at(0).tipo, "recusas");
    EXPECT_EQ(roteiro.vistas.at(0).titulo, "Praventum");
    EXPECT_EQ(roteiro.vistas.at(0).linhas, recusas);
    EXPECT_EQ(roteiro.vistas.at(1).tipo, "mensagem");
}

TEST_F(Execucao, falhaNoSegundoGrupoDesfazSoEle)
{
    m_falhaEm = "R4";
    const ResultadoExecucao r = gera({
        linha("R1", 1),
        linha("R2", 1),
        linha("R3", 3),
        linha("R4", 3),
        linha("R5", 2),
    });

    EXPECT_FALSE(r.concluida);
    ASSERT_EQ(r.lotes.size(), 1);
    EXPECT_EQ(r.lotes.at(0).zip, "RASACME11122026031542.zip");
    EXPECT_EQ(m_chamados, QStringList({"R1", "R2", "R3", "R4"}));

    // The first group stays whole; of the second nothing is left.
    EXPECT_EQ(lotes(), QStringList({"1 RASACME11122026031542.zip 11/12/2026"}));
    EXPECT_EQ(carimboRAS("R1"), "1|RASR11112202603154207.xml|10/12/2026 09:00");
    EXPECT_EQ(carimboRAS("R2"), "1|RASR21112202603154207.xml|10/12/2026 09:00");
    EXPECT_EQ(carimboRAS("R3"), "||");
    EXPECT_EQ(conteudoPasta(m_pastaRAS), QStringList({"RASACME11122026031542.zip"}));
    EXPECT_EQ(nomes(leZip(m_pastaRAS + "RASACME11122026031542.zip")),
              QStringList({"RASR11112202603154207.xml", "RASR21112202603154207.xml"}));

    // The failure is told with the batch written before it, which can still go to the portal.
    EXPECT_TRUE(r.recusas.isEmpty()) << r.recusas.join("\n").toStdString();
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join("\n").toStdString();
    EXPECT_TRUE(leArquivo(arquivo("ERRO.LOG")).contains("uRAS_XML - ERRO: falhou |"));
    EXPECT_FALSE(andamento.barraAberta());
    roteiro.respostas << 2; // "&Enviar Lote"
    QStringList entregues;
    EXPECT_EQ(concluiExecucao(r, [&](const LoteGerado &l) { entregues << l.zip; }),
              EscolhaConclusao::EnviarLote);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas.at(0).titulo, "Praventum");
    EXPECT_EQ(roteiro.vistas.at(0).texto,
              "OCORREU UM ERRO AO GERAR O ARQUIVO DE LOTE - RAS\rPor favor entre em contato com "
              "o suporte técnico\rERRO: falhou\r\rArquivo(s) de Lote \r"
              "RASACME11122026031542.zip\r gravado(s) com êxito!");
    EXPECT_EQ(roteiro.vistas.at(0).botoes, QStringList({"&OK", "&Abrir Pasta", "&Enviar Lote"}));
    EXPECT_EQ(entregues, QStringList({"RASACME11122026031542.zip"}));
}

// A failure in the first group leaves no batch: the run is logged and shows nothing; its end
// shows the failure box alone.
TEST_F(Execucao, falhaSemLoteMostraSoAFalha)
{
    m_falhaEm = "R1";
    const ResultadoExecucao r = gera({linha("R1", 1), linha("R2", 3)});
    EXPECT_FALSE(r.concluida);
    EXPECT_TRUE(r.lotes.isEmpty());
    EXPECT_TRUE(roteiro.vistas.isEmpty()) << roteiro.textos().join("\n").toStdString();
    EXPECT_TRUE(leArquivo(arquivo("ERRO.LOG")).contains("uRAS_XML - ERRO: falhou |"));
    EXPECT_EQ(concluiExecucao(r, [](const LoteGerado &) {}), EscolhaConclusao::Nenhuma);
    ASSERT_EQ(roteiro.vistas.size(), 1);
    EXPECT_EQ(roteiro.vistas.at(0).tipo, "erro");
    EXPECT_EQ(roteiro.vistas.at(0).titulo, "Praventum");
    EXPECT_EQ(roteiro.vistas.at(0).texto,
              "OCORREU UM ERRO AO GERAR O ARQUIVO DE LOTE - RAS\rPor favor entre em contato com "
              "o suporte técnico\rERRO: falhou");
}

// The scripted messages, with a look at each error box while it is open.
class MensagensVistas : public MensagensRoteiro
{
public:
    std::function<void(const QString &texto)> aoMostrarErro;

    void erro(const QString &texto, const QString &titulo) override
    {
        if (aoMostrarErro)
            aoMostrarErro(texto);
        MensagensRoteiro::erro(texto, titulo);
    }
};

// A skipped row is told once its group has committed: another workstation that writes a row the
// group wrote, while the box is open, is not held up.
TEST_F(Execucao, recusaNaoSeguraOsRegistrosDoGrupo)
{
    m_recusas = {{"R2", "RAS R2 não encontrado!"}};
    const QString caminho = caminhoBanco();
    std::future<int> outra;
    std::future_status status = std::future_status::deferred;
    MensagensVistas mensagens;
    mensagens.aoMostrarErro = [&](const QString &texto) {
        EXPECT_EQ(texto, "RAS R2 não encontrado!");
        outra = escreveEmOutraEstacao(
            caminho, QStringLiteral("UPDATE RAS SET REFERENCIA = 'OUTRA' WHERE ID_RAS = 'R1'"));
        status = outra.wait_for(std::chrono::seconds(10));
    };
    ambiente().mensagens = &mensagens;

    const ResultadoExecucao r = gera({linha("R1", 1), linha("R2", 1)});
    mensagens.respostas << 0; // "&OK"
    EXPECT_EQ(concluiExecucao(r, [](const LoteGerado &) {}), EscolhaConclusao::Ok);

    EXPECT_EQ(mensagens.textos().value(0), "RAS R2 não encontrado!");
    EXPECT_EQ(status, std::future_status::ready) << "the other workstation waited";
    ASSERT_TRUE(outra.valid());
    EXPECT_EQ(outra.get(), 1);
    ASSERT_TRUE(r.concluida) << r.falha.toStdString();
    EXPECT_EQ(carimboRAS("R1"), "1|RASR11112202603154207.xml|10/12/2026 09:00");
    QSqlQuery q(banco());
    ASSERT_TRUE(q.exec("SELECT REFERENCIA FROM RAS WHERE ID_RAS = 'R1'") && q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), "OUTRA");
}

// While a group's transaction is open the program paints but holds the user's input: a key
// typed into another window meanwhile waits, however often the run lets events through, and
// reaches it once the group has ended.
TEST_F(Execucao, entradaEsperaOFimDoGrupo)
{
    ProgressoJanela janela;
    ambiente().progresso = &janela;
    QLineEdit outraJanela;
    outraJanela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&outraJanela));

    const GeradorRegistro base = gerador(TipoArquivo::RegistroRAS);
    QStringList vistos; // the other window's text as each row is generated
    const ResultadoExecucao r = geraLotes(
        banco(),
        TipoArquivo::RegistroRAS,
        {linha("R1", 1), linha("R2", 1)},
        [&](QSqlDatabase db, const LinhaExecucao &l) {
            if (l.chave.value(0).toString() == "R1")
                QWindowSystemInterface::handleKeyEvent<
                    QWindowSystemInterface::AsynchronousDelivery>(
                    outraJanela.windowHandle(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
            for (int i = 0; i < 20; ++i)
                progresso().atende();
            vistos << outraJanela.text();
            return base(db, l);
        });

    ASSERT_TRUE(r.concluida) << r.falha.toStdString();
    EXPECT_EQ(r.gravados, 2);
    EXPECT_EQ(vistos, QStringList({"", ""}));
    EXPECT_FALSE(entradaRetida());
    // Kept, not lost.
    for (int i = 0; i < 100 && outraJanela.text().isEmpty(); ++i)
        QTest::qWait(10);
    EXPECT_EQ(outraJanela.text(), "a");
}

// Random letters and digits: text that deflate cannot shrink much.
QString textoAleatorio(QRandomGenerator &g, int tamanho)
{
    static const QString letras =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString t;
    for (int i = 0; i < tamanho; ++i)
        t += letras.at(int(g.bounded(letras.size())));
    return t;
}

TEST_F(Execucao, grupoAcimaDoLimiteContinuaEmNovoLote)
{
    QRandomGenerator g(39);
    QList<LinhaExecucao> lista;
    QStringList registros;
    for (int i = 1; i <= 6; ++i) {
        const QString id = QStringLiteral("R%1").arg(i);
        m_conteudo.insert(id, textoAleatorio(g, 2500));
        lista << linha(id, 1);
        registros << id;
    }
    OpcoesExecucao opcoes;
    opcoes.limiteZip = 6000;
    const ResultadoExecucao r = gera(lista, TipoArquivo::RegistroRAS, opcoes);

    ASSERT_TRUE(r.concluida) << r.falha.toStdString();
    ASSERT_GE(r.lotes.size(), 2);
    EXPECT_EQ(r.gravados, 6);
    QStringList todos;
    QSet<QString> zips;
    for (const LoteGerado &l : r.lotes) {
        SCOPED_TRACE(l.zip.toStdString());
        EXPECT_EQ(l.cnpjCpf, "11.111.111/0001-11");
        EXPECT_TRUE(l.zip.startsWith("RASACME"));
        zips.insert(l.zip);
        EXPECT_LE(QFileInfo(m_pastaRAS + l.zip).size(), 6000);
        EXPECT_EQ(nomes(leZip(m_pastaRAS + l.zip)), l.arquivos);
        for (const QString &xml : l.arquivos) {
            todos << xml;
            const QString id = xml.mid(3, 2);
            EXPECT_EQ(carimboRAS(id).section('|', 0, 0), QString::number(l.idLote));
        }
    }
    EXPECT_EQ(zips.size(), r.lotes.size());
    EXPECT_EQ(lotes().size(), r.lotes.size());
    QStringList esperados;
    for (const QString &id : registros)
        esperados << "RAS" + id + "1112202603154207.xml";
    EXPECT_EQ(todos, esperados);
}

TEST_F(Execucao, arquivoQueNaoCabeNoLimiteFalha)
{
    QRandomGenerator g(7);
    m_conteudo.insert("R2", textoAleatorio(g, 4000));
    OpcoesExecucao opcoes;
    opcoes.limiteZip = 2000;
    const ResultadoExecucao r =
        gera({linha("R1", 3), linha("R2", 1)}, TipoArquivo::RegistroRAS, opcoes);

    EXPECT_FALSE(r.concluida);
    ASSERT_EQ(r.lotes.size(), 1);
    EXPECT_EQ(lotes(), QStringList({"1 RASBETALTDA11122026031542.zip 11/12/2026"}));
    EXPECT_EQ(carimboRAS("R2"), "||");
    EXPECT_EQ(conteudoPasta(m_pastaRAS), QStringList({"RASBETALTDA11122026031542.zip"}));
    EXPECT_TRUE(r.falha.contains("RASACME11122026031542.zip")) << r.falha.toStdString();
}

// The sale side, on a folder of its own whose last level is missing, with a clock that runs:
// the ZIP takes the moment of its group's first row, each file its own, the batch row the day
// it is written.
TEST_F(Execucao, ladoDeVendaComRelogioQueAnda)
{
    escreve("Lotes/leia.txt", "x");
    escreve("PRAVENTO.INI", "[PASTAS]\r\nXMLRVS=" + arquivo("Lotes").toUtf8() + "\\Saida\r\n");
    m_relogio = QDateTime(QDate(2026, 12, 11), QTime(23, 59, 59, 900));
    m_passo = 100;
    executa("INSERT INTO RVS (ID_RVS, ID_VENDEDOR) VALUES ('V1', 3)");
    executa("INSERT INTO RVS (ID_RVS, ID_VENDEDOR) VALUES ('V2', 3)");
    QList<LinhaExecucao> lista;
    for (const char *id : {"V1", "V2"}) {
        LinhaExecucao l;
        l.chaveParte = 3;
        l.nomeParte = "BETA LTDA";
        l.marcada = true;
        l.chave = {QString::fromLatin1(id)};
        lista << l;
    }
    const ResultadoExecucao r = gera(lista, TipoArquivo::RegistroRVS);

    ASSERT_TRUE(r.concluida) << r.falha.toStdString();
    const QString pasta = arquivo("Lotes") + "/Saida/";
    ASSERT_EQ(r.lotes.size(), 1);
    const LoteGerado &l = r.lotes.at(0);
    EXPECT_EQ(l.tipo, TipoArquivo::RegistroRVS);
    EXPECT_EQ(l.pasta, pasta);
    EXPECT_EQ(l.zip, "RVSBETALTDA11122026235959.zip");
    EXPECT_EQ(l.cnpjCpf, "333.333.333-33");
    const QStringList xmls = {"RVSV11212202600000000.xml", "RVSV212122026000000200.xml"};
    EXPECT_EQ(l.arquivos, xmls);
    EXPECT_EQ(nomes(leZip(pasta + l.zip)), xmls);
    EXPECT_EQ(conteudoPasta(pasta), QStringList({l.zip}));
    EXPECT_EQ(lotes("RVS_LOTE"), QStringList({"1 RVSBETALTDA11122026235959.zip 12/12/2026"}));
    EXPECT_EQ(lotes("RAS_LOTE"), QStringList());
    EXPECT_EQ(carimbo("RVS", "ID_RVS", "V2"), "1|RVSV212122026000000200.xml|10/12/2026 09:00");
    EXPECT_EQ(andamento.resumo("avanca").value(1),
              "2/2 Gerando arquivo de Lote RVS - Vendedor BETA LTDA - 100%");
}

// A generator that works on many rows: the ticked rows of each group are announced, a few at a
// time, inside the group's transaction before the first of them is generated; each group ends
// with conclui before its commit, and a failure there takes the group back.
TEST_F(Execucao, geradorEmLoteAnunciadoEConcluido)
{
    QStringList eventos;
    OpcoesExecucao opcoes;
    opcoes.antecipacao = 2;
    opcoes.antecipa = [&](QSqlDatabase db, const QList<LinhaExecucao> &proximas) {
        QStringList ids;
        for (const LinhaExecucao &l : proximas)
            ids << l.chave.value(0).toString();
        eventos << "antecipa " + ids.join(' ') +
                       (Transacao::ativa(db.connectionName()) ? "" : " (no transaction)");
        m_chamados << "|";
    };
    opcoes.conclui = [&](QSqlDatabase db) {
        eventos << "conclui" + QString(Transacao::ativa(db.connectionName()) ? "" : " (none)");
        m_chamados << "|";
        if (eventos.size() > 4)
            throw ErroBanco(QStringLiteral("falhou"));
    };
    const ResultadoExecucao r = gera(
        {
            linha("R1", 1),
            linha("R2", 1, false),
            linha("R3", 1),
            linha("R4", 1),
            linha("R5", 3),
            linha("R6", 3),
        },
        TipoArquivo::RegistroRAS,
        opcoes);

    EXPECT_EQ(
        eventos,
        QStringList({"antecipa R1 R3", "antecipa R4", "conclui", "antecipa R5 R6", "conclui"}));
    EXPECT_EQ(m_chamados, QStringList({"|", "R1", "R3", "|", "R4", "|", "|", "R5", "R6", "|"}));
    EXPECT_FALSE(r.concluida);
    ASSERT_EQ(r.lotes.size(), 1);
    EXPECT_EQ(r.lotes.at(0).arquivos.size(), 3);
    EXPECT_EQ(carimboRAS("R4"), "1|RASR41112202603154207.xml|10/12/2026 09:00");
    EXPECT_EQ(carimboRAS("R5"), "||");
    EXPECT_EQ(lotes().size(), 1);
    EXPECT_EQ(conteudoPasta(m_pastaRAS), QStringList({r.lotes.at(0).zip}));
}

// A party split over several batches: no archive of the group is in the batch folder before the
// group commits (a crash there would leave a ZIP no batch row knows); all are there after.
TEST_F(Execucao, zipSoApareceDepoisDoCommit)
{
    QRandomGenerator g(39);
    QList<LinhaExecucao> lista;
    for (int i = 1; i <= 6; ++i) {
        const QString id = QStringLiteral("R%1").arg(i);
        m_conteudo.insert(id, textoAleatorio(g, 2500));
        lista << linha(id, 1);
    }
    lista << linha("R7", 3);
    QStringList vistos; // the ZIPs in the batch folder at each row and at each group's end
    auto anota = [&] {
        vistos << QDir(m_pastaRAS).entryList({"*.zip"}, QDir::Files, QDir::Name).join(' ');
    };
    OpcoesExecucao opcoes;
    opcoes.limiteZip = 6000;
    opcoes.conclui = [&](QSqlDatabase) {
        anota();
    };
    const GeradorRegistro base = gerador(TipoArquivo::RegistroRAS);
    const ResultadoExecucao r = geraLotes(
        banco(),
        TipoArquivo::RegistroRAS,
        lista,
        [&](QSqlDatabase db, const LinhaExecucao &l) {
            anota();
            return base(db, l);
        },
        opcoes);

    ASSERT_TRUE(r.concluida) << r.falha.toStdString();
    ASSERT_GE(r.lotes.size(), 3);
    QStringList acme;
    for (const LoteGerado &l : r.lotes)
        if (l.zip.startsWith("RASACME"))
            acme << l.zip;
    ASSERT_GE(acme.size(), 2);
    // Six rows and the end of ACME's group, then BETA's row and end.
    QStringList esperado(7, QString());
    esperado << acme.join(' ') << acme.join(' ');
    EXPECT_EQ(vistos, esperado);
    for (const LoteGerado &l : r.lotes)
        EXPECT_TRUE(QFileInfo::exists(m_pastaRAS + l.zip)) << l.zip.toStdString();
}

// What a killed run left: its work folder, with an archive whose batch committed (published),
// one whose group never committed and a half-written file (deleted). A live run's folder, the
// user's files and a ZIP already in place are left alone.
TEST_F(Execucao, sobrasDeExecucaoMortaSaoRecolhidas)
{
    executa("INSERT INTO RAS_LOTE (ID_LOTE, LOTE) VALUES (1, 'RASACME11122026031542.zip')");
    executa("INSERT INTO RAS_LOTE (ID_LOTE, LOTE_RP) VALUES (2, 'RPACME11122026031542.zip')");
    executa("INSERT INTO RAS_LOTE (ID_LOTE, LOTE) VALUES (3, 'RASBETA11122026031542.zip')");
    escreve("RAS/Geracao_Ab12Cd/RASACME11122026031542.zip", "PK publicado");
    escreve("RAS/Geracao_Ab12Cd/RPACME11122026031542.zip", "PK de RP");
    escreve("RAS/Geracao_Ab12Cd/RASACME11122026031543.zip", "PK sem lote");
    escreve("RAS/Geracao_Ab12Cd/RASACME11122026031544.zip.tmp", "PK meio");
    escreve("RAS/Geracao_Ab12Cd/RASBETA11122026031542.zip", "PK outro");
    escreve("RAS/RASBETA11122026031542.zip", "PK ja no lugar");
    escreve("RAS/Geracao_Zz99Yy/RASACME11122026031549.zip", "PK vivo");
    escreve("RAS/Geracao_usuario/nota.txt", "x");
    escreve("RAS/velho.xml", "<velho/>");
    QLockFile viva(m_pastaRAS + "Geracao_Zz99Yy/geracao.lock");
    viva.setStaleLockTime(0);
    ASSERT_TRUE(viva.tryLock(0));

    recolheSobrasLote(banco(), false);

    EXPECT_EQ(conteudoPasta(m_pastaRAS),
              QStringList({"Geracao_Zz99Yy",
                           "Geracao_usuario",
                           "RASACME11122026031542.zip",
                           "RASBETA11122026031542.zip",
                           "RPACME11122026031542.zip",
                           "velho.xml"}));
    EXPECT_EQ(leArquivo(m_pastaRAS + "RASACME11122026031542.zip"), "PK publicado");
    EXPECT_EQ(leArquivo(m_pastaRAS + "RPACME11122026031542.zip"), "PK de RP");
    EXPECT_EQ(leArquivo(m_pastaRAS + "RASBETA11122026031542.zip"), "PK ja no lugar");
    EXPECT_EQ(leArquivo(m_pastaRAS + "Geracao_Zz99Yy/RASACME11122026031549.zip"), "PK vivo");
    EXPECT_EQ(leArquivo(m_pastaRAS + "Geracao_usuario/nota.txt"), "x");
}

// A group whose commit the engine answers with a failure, once after it committed (the answer
// lost) and once without committing: the run ends as a failure and undoes nothing of that group.
// Its archive waits in the run's work folder, left unlocked; the sweep of dead runs publishes it
// when the batch row exists (holding the file stamped on the record) and deletes it otherwise.
// The group before it stays whole.
class ExecucaoCommitIncerto : public Execucao, public testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        Transacao::trocaConfirmacao({});
        Execucao::TearDown();
    }
};

TEST_P(ExecucaoCommitIncerto, grupoFicaParaORecolhimento)
{
    const bool gravou = GetParam();
    int respostasPerdidas = 0;
    // BETA's group (R3 stamped in this transaction) gets no answer to its commit.
    Transacao::trocaConfirmacao([&](QSqlDatabase &db) {
        bool doGrupo = false;
        {
            QSqlQuery q(db);
            doGrupo = q.exec("SELECT ID_LOTE FROM RAS WHERE ID_RAS = 'R3'") && q.next() &&
                      !q.value(0).isNull();
        }
        if (!doGrupo)
            return db.commit();
        ++respostasPerdidas;
        if (gravou)
            db.commit();
        return false;
    });
    const ResultadoExecucao r = gera({linha("R1", 1), linha("R3", 3)});
    Transacao::trocaConfirmacao({});

    EXPECT_EQ(respostasPerdidas, 1);
    EXPECT_FALSE(r.concluida);
    EXPECT_TRUE(r.falha.contains("Não foi possível gravar a transação")) << r.falha.toStdString();
    ASSERT_EQ(r.lotes.size(), 1);
    EXPECT_EQ(r.lotes.at(0).zip, "RASACME11122026031542.zip");
    EXPECT_EQ(carimboRAS("R1"), "1|RASR11112202603154207.xml|10/12/2026 09:00");

    // Left as a killed run leaves it: the archive in the unlocked work folder.
    QStringList trabalho;
    for (const QString &d : QDir(m_pastaRAS).entryList({"Geracao_*"}, QDir::Dirs))
        for (const QString &f : conteudoPasta(m_pastaRAS + d))
            trabalho << f;
    ASSERT_EQ(trabalho.size(), 1) << trabalho.join(' ').toStdString();
    const QString zipBeta = trabalho.at(0);
    EXPECT_TRUE(zipBeta.startsWith("RASBETA")) << zipBeta.toStdString();

    recolheSobrasLote(banco(), false);
    if (gravou) {
        EXPECT_EQ(lotes(),
                  QStringList(
                      {"1 RASACME11122026031542.zip 11/12/2026", "2 " + zipBeta + " 11/12/2026"}));
        EXPECT_EQ(carimboRAS("R3"), "2|RASR31112202603154207.xml|10/12/2026 09:00");
        EXPECT_EQ(conteudoPasta(m_pastaRAS), QStringList({"RASACME11122026031542.zip", zipBeta}));
        EXPECT_EQ(nomes(leZip(m_pastaRAS + zipBeta)), QStringList({"RASR31112202603154207.xml"}));
    } else {
        EXPECT_EQ(lotes(), QStringList({"1 RASACME11122026031542.zip 11/12/2026"}));
        EXPECT_EQ(carimboRAS("R3"), "||");
        EXPECT_EQ(conteudoPasta(m_pastaRAS), QStringList({"RASACME11122026031542.zip"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Respostas, ExecucaoCommitIncerto, testing::Bool(), [](const auto &i) {
    return std::string(i.param ? "gravouSemResposta" : "naoGravouSemResposta");
});

// The child of matarNoMeioDaGeracao: the run over every unbatched record of the database the
// parent names, a small size limit so that a party spans several batches; it kills itself at the
// row the parent names, or is killed by the parent at a random moment.
TEST(FilhoExecucao, geraAteMorrer)
{
    const QString pedido = qEnvironmentVariable("PRAVENTUM_FILHO_GERACAO");
    if (pedido.isEmpty())
        GTEST_SKIP() << "run by matarNoMeioDaGeracao";
    const QString banco = pedido.section(';', 0, 0);
    const int morreEm = pedido.section(';', 1, 1).toInt();
    TDM dm;
    dm.sqlCon.abre(banco);
    QSqlDatabase db = dm.sqlCon.banco();
    QList<LinhaExecucao> linhas;
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT R.ID_RAS, R.ID_ADQUIRENTE, A.NOME, R.OBSERVACOES FROM RAS R JOIN "
                       "ADQ_VEND A ON A.ID_ADQ_VEND = R.ID_ADQUIRENTE WHERE R.ID_LOTE IS NULL "
                       "ORDER BY R.ID_ADQUIRENTE, R.ID_RAS"));
    QHash<QString, QString> conteudo;
    while (q.next()) {
        LinhaExecucao l;
        l.chave = {q.value(0).toString()};
        l.chaveParte = q.value(1);
        l.nomeParte = q.value(2).toString();
        l.marcada = true;
        conteudo.insert(q.value(0).toString(), q.value(3).toString());
        linhas << l;
    }
    q.finish();
    int n = 0;
    const DefinicaoArquivo &d = definicaoArquivo(TipoArquivo::RegistroRAS);
    const GeradorRegistro gerador = [&](QSqlDatabase db, const LinhaExecucao &l) {
        if (++n == morreEm)
            std::raise(SIGKILL);
        QThread::msleep(15);
        const QString id = l.chave.value(0).toString();
        ResultadoRegistro r;
        r.arquivo.emplace(documentoAceito(d, id, conteudo.value(id), l.chaveParte));
        r.arquivo->chaveNome = id;
        r.arquivo->carimba = [db, &d, l](int idLote, const QString &arquivo) {
            poeNoLote(db, d.lado(), d.alvo, l.chave, d.movimento, idLote, arquivo, MomentoRegistro);
        };
        return r;
    };
    OpcoesExecucao opcoes;
    opcoes.limiteZip = 6000;
    std::fputs("pronto\n", stdout);
    std::fflush(stdout);
    const ResultadoExecucao r = geraLotes(db, TipoArquivo::RegistroRAS, linhas, gerador, opcoes);
    EXPECT_TRUE(r.concluida);
    dm.sqlCon.fecha();
}

// kill -9 at chosen rows and at random moments of a several-group run, one party split over
// several batches: after each kill every ZIP in the batch folder has its batch row (a batch row
// whose archive was not yet published has it in the killed run's work folder); after the sweep
// and a run to the end, every batch row has its ZIP, every record is in exactly one batch, and
// nothing half-written stays.
TEST_F(Execucao, matarNoMeioDaGeracao)
{
    QRandomGenerator g(68);
    for (int i = 1; i <= 24; ++i) {
        const QString id = QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0'));
        const int parte = i <= 14 ? 1 : (i <= 20 ? 3 : 2);
        executa(QStringLiteral("INSERT INTO RAS (ID_RAS, ID_ADQUIRENTE, OBSERVACOES) VALUES "
                               "('%1', %2, '%3')")
                    .arg(id)
                    .arg(parte)
                    .arg(textoAleatorio(g, 2500)));
    }
    auto zipsDaPasta = [&] {
        return QDir(m_pastaRAS).entryList({"*.zip"}, QDir::Files, QDir::Name);
    };
    auto zipsEmTrabalho = [&] {
        QStringList l;
        for (const QString &t : QDir(m_pastaRAS).entryList({"Geracao_*"}, QDir::Dirs))
            l << QDir(m_pastaRAS + t).entryList({"*.zip"}, QDir::Files);
        return l;
    };
    auto nomesDosLotes = [&] {
        QStringList l;
        QSqlQuery q(banco());
        q.exec("SELECT LOTE FROM RAS_LOTE ORDER BY LOTE");
        while (q.next())
            l << q.value(0).toString().trimmed();
        return l;
    };
    auto filho = [&](int morreEm, int espera) {
        dm().sqlCon.fecha();
        QProcess p;
        QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
        amb.insert("PRAVENTUM_HOME", pasta());
        amb.insert("PRAVENTUM_FILHO_GERACAO", caminhoBanco() + ";" + QString::number(morreEm));
        // The child runs its one test whatever share of this executable ctest gave the parent.
        amb.remove("GTEST_TOTAL_SHARDS");
        amb.remove("GTEST_SHARD_INDEX");
        p.setProcessEnvironment(amb);
        p.setStandardErrorFile(arquivo("filho.err"));
        p.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=FilhoExecucao.geraAteMorrer"});
        EXPECT_TRUE(p.waitForStarted(30000));
        while (!p.canReadLine() && p.waitForReadyRead(60000)) {
        }
        if (espera >= 0) {
            QThread::msleep(ulong(espera));
            p.kill();
        }
        EXPECT_TRUE(p.waitForFinished(120000));
        dm().sqlCon.abre(enderecoBanco());
        return p.exitStatus() == QProcess::CrashExit || p.exitCode() != 0;
    };

    // Kills inside a group whose first batches are full, at random moments, and a run to the end.
    const QList<QPair<int, int>> mortes = {{4, -1}, {9, -1}, {13, -1}, {0, 120}, {0, 260}, {0, 70}};
    for (const auto &[linhaMorte, espera] : mortes) {
        SCOPED_TRACE(QString("morte %1/%2").arg(linhaMorte).arg(espera).toStdString());
        filho(linhaMorte, espera);
        const QStringList lotes = nomesDosLotes();
        for (const QString &z : zipsDaPasta())
            EXPECT_TRUE(lotes.contains(z)) << z.toStdString() << " has no batch row";
        const QStringList publicaveis = zipsDaPasta() + zipsEmTrabalho();
        for (const QString &z : lotes)
            EXPECT_TRUE(publicaveis.contains(z)) << z.toStdString() << " has no ZIP";
    }
    EXPECT_FALSE(filho(0, -1)); // the next run, to the end
    EXPECT_TRUE(QDir(m_pastaRAS).entryList({"Geracao_*"}, QDir::Dirs).isEmpty());
    EXPECT_EQ(zipsDaPasta(), nomesDosLotes());

    // Every record in exactly one batch: the ZIP of its batch row holds its file, no other does.
    QHash<QString, QStringList> ondeEsta; // XML file -> the ZIPs holding it
    for (const QString &z : zipsDaPasta())
        for (const EntradaZip &e : leZip(m_pastaRAS + z))
            ondeEsta[e.nome] << z;
    QSqlQuery q(banco());
    ASSERT_TRUE(q.exec("SELECT R.ID_RAS, R.ARQ_XML, L.LOTE FROM RAS R LEFT JOIN RAS_LOTE L ON "
                       "L.ID_LOTE = R.ID_LOTE ORDER BY R.ID_RAS"));
    int registros = 0;
    while (q.next()) {
        ++registros;
        const QString id = q.value(0).toString();
        const QString xml = q.value(1).toString().trimmed();
        EXPECT_EQ(ondeEsta.value(xml), QStringList({q.value(2).toString().trimmed()}))
            << id.toStdString() << " " << xml.toStdString();
    }
    EXPECT_EQ(registros, 24);
    int arquivos = 0;
    for (const QStringList &l : std::as_const(ondeEsta))
        arquivos += int(l.size());
    EXPECT_EQ(arquivos, 24);
}

TEST_F(Execucao, umaGeracaoDeCadaVez)
{
    ResultadoExecucao dentro;
    dentro.concluida = true;
    const GeradorRegistro base = gerador(TipoArquivo::RegistroRAS);
    const LinhaExecucao segunda = linha("R2", 2);
    const GeradorRegistro comSegundoClique = [&](QSqlDatabase db, const LinhaExecucao &l) {
        dentro = geraLotes(db, TipoArquivo::RegistroRAS, {segunda}, base);
        return base(db, l);
    };
    const ResultadoExecucao r =
        geraLotes(banco(), TipoArquivo::RegistroRAS, {linha("R1", 1)}, comSegundoClique);

    EXPECT_FALSE(dentro.concluida);
    EXPECT_TRUE(dentro.lotes.isEmpty());
    EXPECT_TRUE(r.concluida);
    EXPECT_EQ(r.lotes.size(), 1);
    EXPECT_EQ(m_chamados, QStringList({"R1"}));
    EXPECT_EQ(carimboRAS("R2"), "||");
}

// Two workstations ran from lists read before either began: the second one's records that the
// first put in its batch are skipped, each with a message naming the record and that batch; the
// rest go on into a batch of their own.
TEST_F(Execucao, listaLidaAntesDaOutraExecucaoPulaOsRegistrosJaEmLote)
{
    const QList<LinhaExecucao> primeira = {lida("R1", 1), lida("R2", 1, false), lida("R3", 1)};
    const QList<LinhaExecucao> segunda = {lida("R1", 1), lida("R2", 1), lida("R3", 1)};
    const ResultadoExecucao a = gera(primeira);
    ASSERT_EQ(a.lotes.size(), 1);
    const QString zipA = a.lotes.first().zip;

    m_relogio = m_relogio.addSecs(60);
    m_chamados.clear();
    const ResultadoExecucao b = gera(segunda);

    EXPECT_TRUE(b.concluida);
    EXPECT_EQ(b.recusados, 2);
    ASSERT_EQ(b.lotes.size(), 1);
    EXPECT_EQ(b.lotes.first().arquivos, QStringList{"RASR21112202603164207.xml"});
    EXPECT_EQ(m_chamados, QStringList{"R2"}); // a skipped record is not read at all
    EXPECT_EQ(b.recusas,
              QStringList({"RAS R1: gerado por outro usuário no lote " + zipA,
                           "RAS R3: gerado por outro usuário no lote " + zipA}));
    // Each record in exactly one batch.
    EXPECT_TRUE(carimboRAS("R1").startsWith("1|")) << carimboRAS("R1").toStdString();
    EXPECT_TRUE(carimboRAS("R3").startsWith("1|")) << carimboRAS("R3").toStdString();
    EXPECT_TRUE(carimboRAS("R2").startsWith("2|")) << carimboRAS("R2").toStdString();
    EXPECT_EQ(nomes(leZip(m_pastaRAS + zipA)),
              QStringList({"RASR11112202603154207.xml", "RASR31112202603154207.xml"}));
    EXPECT_EQ(contaLinhas("RAS_LOTE"), 2);
}

// A long list's batch keys are read again a lot at a time: the records another run took are
// told wherever they fall (first and last of a lot, the list's last), a record listed twice is
// read again in its turn, and every other record reaches the generator.
TEST_F(Execucao, listaLongaReleOsLotesEmPartes)
{
    QList<LinhaExecucao> linhas;
    for (int i = 1; i <= 450; ++i)
        linhas << lida(QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0')), 1);
    linhas << lida("L002", 1);
    executa("INSERT INTO RAS_LOTE (ID_LOTE, LOTE, DATA_PROCESSAMENTO) "
            "VALUES (90, 'RASOUTRO', CURRENT_DATE)");
    const QStringList tomados{"L001", "L200", "L201", "L400", "L450"};
    executa("UPDATE RAS SET ID_LOTE = 90 WHERE ID_RAS IN ('" + tomados.join("', '") + "')");

    const ResultadoExecucao r = geraLotes(
        banco(), TipoArquivo::RegistroRAS, linhas, [&](QSqlDatabase, const LinhaExecucao &l) {
            m_chamados << l.chave.value(0).toString();
            return ResultadoRegistro{};
        });

    EXPECT_TRUE(r.concluida);
    QStringList esperadas;
    for (const QString &id : tomados)
        esperadas << "RAS " + id + ": gerado por outro usuário no lote RASOUTRO";
    EXPECT_EQ(r.recusas, esperadas);
    EXPECT_EQ(m_chamados.size(), 451 - tomados.size());
    EXPECT_EQ(m_chamados.count("L002"), 2);
    for (const QString &id : tomados)
        EXPECT_FALSE(m_chamados.contains(id)) << id.toStdString();
}

// Another workstation's run holds a record of the group (stamped, not yet committed): the run's
// own stamp waits for it, meets the engine's conflict, and the group is rolled back and run
// again; the record the other run took is skipped, the free one goes into the batch, and the
// engine's words reach only the log.
TEST_F(Execucao, grupoQueEncontraOutraExecucaoEmAndamentoEsperaERepete)
{
    const QList<LinhaExecucao> lista = {lida("R1", 1), lida("R2", 1)};
    executa("INSERT INTO RAS_LOTE (ID_LOTE, LOTE, DATA_PROCESSAMENTO) "
            "VALUES (7, 'RASACME11122026031000.zip', '2026-12-11')");
    const QString caminho = caminhoBanco();
    const QString outroPosto = QStringLiteral("outroPosto");
    QSemaphore travou;
    QString falha;
    std::thread outro([&] {
        {
            ParametrosBanco p;
            p.database = caminho;
            QSqlDatabase db = abreConexao(outroPosto, p);
            QSqlQuery q(db);
            if (!db.transaction() ||
                !q.exec("UPDATE RAS SET ID_LOTE = 7, ARQ_XML = 'RASR1.xml' WHERE ID_RAS = 'R1'"))
                falha = q.lastError().text();
            travou.release();
            QThread::msleep(700); // the run starts meanwhile and waits for the record
            if (!db.commit())
                falha = db.lastError().text();
        }
        fechaConexao(outroPosto);
    });
    travou.acquire();
    const ResultadoExecucao r = gera(lista);
    outro.join();
    ASSERT_TRUE(falha.isEmpty()) << falha.toStdString();

    EXPECT_TRUE(r.concluida);
    EXPECT_EQ(r.recusados, 1);
    ASSERT_EQ(r.lotes.size(), 1);
    EXPECT_EQ(r.lotes.first().arquivos, QStringList{"RASR21112202603154207.xml"});
    EXPECT_EQ(nomes(leZip(m_pastaRAS + r.lotes.first().zip)), r.lotes.first().arquivos);
    // The first attempt reached R1's stamp; the second skipped R1 unread.
    EXPECT_EQ(m_chamados, QStringList({"R1", "R2"}));
    // The first attempt's messages went with it: the skip is told once.
    EXPECT_EQ(r.recusas,
              QStringList{"RAS R1: gerado por outro usuário no lote RASACME11122026031000.zip"});
    EXPECT_TRUE(carimboRAS("R1").startsWith("7|RASR1.xml")) << carimboRAS("R1").toStdString();
    EXPECT_TRUE(carimboRAS("R2").startsWith("8|")) << carimboRAS("R2").toStdString();
    EXPECT_EQ(contaLinhas("RAS_LOTE"), 2);
    // The conflict was met (its words are in the log) and nothing else of the attempt is left.
    EXPECT_TRUE(leArquivo(arquivo("ERRO.LOG")).contains("Banco de dados - ERRO: "));
    EXPECT_EQ(conteudoPasta(m_pastaRAS), QStringList{r.lotes.first().zip});
}

// Every kind's row taken by another run after the list was read: skipped before its generator
// runs, named as that kind names its rows, with the other batch's name; a row still in no batch
// goes on.
struct CasoOutroLote
{
    TipoArquivo tipo;
    char alvo;          // 'R' the record, 'O' an amendment's operation, 'P' a payment
    const char *coluna; // the row's batch key of the kind
    const char *lote;   // the batch table's name column of the kind
    const char *nome;   // how the skip names the row taken
};

TEST_F(Execucao, cadaTipoPulaALinhaQueOutraExecucaoPosEmLote)
{
    const QList<CasoOutroLote> casos = {
        {TipoArquivo::RegistroRAS, 'R', "ID_LOTE", "LOTE", "RAS X1"},
        {TipoArquivo::RetificacaoRAS, 'R', "ID_LOTE_RETIF", "LOTE_RETIF", "RAS X1"},
        {TipoArquivo::RegistroRVS, 'R', "ID_LOTE", "LOTE", "RVS X1"},
        {TipoArquivo::RetificacaoRVS, 'R', "ID_LOTE_RETIF", "LOTE_RETIF", "RVS X1"},
        {TipoArquivo::AditivoRAS, 'O', "ID_LOTE_ADITIVO", "LOTE_ADITIVO", "RAS X1 - Operação 1"},
        {TipoArquivo::RetifAditivoRAS,
         'O',
         "ID_LOTE_ADITIVO_RETIF",
         "LOTE_ADITIVO_RETIF",
         "RAS X1 - Operação 1"},
        {TipoArquivo::AditivoRVS, 'O', "ID_LOTE_ADITIVO", "LOTE_ADITIVO", "RVS X1 - Operação 1"},
        {TipoArquivo::RetifAditivoRVS,
         'O',
         "ID_LOTE_ADITIVO_RETIF",
         "LOTE_ADITIVO_RETIF",
         "RVS X1 - Operação 1"},
        {TipoArquivo::RegistroRP, 'P', "ID_LOTE", "LOTE_RP", "RP P1 - RAS X1"},
        {TipoArquivo::CancelamentoRP, 'P', "ID_LOTE_CANC", "LOTE_RP_CANC", "RP P1 - RAS X1"},
        {TipoArquivo::RetificacaoRP, 'P', "ID_LOTE_RETIF", "LOTE_RP_RETIF", "RP P1 - RAS X1"},
        {TipoArquivo::RegistroRF, 'P', "ID_LOTE", "LOTE_RF", "RF P1 - RVS X1"},
        {TipoArquivo::CancelamentoRF, 'P', "ID_LOTE_CANC", "LOTE_RF_CANC", "RF P1 - RVS X1"},
        {TipoArquivo::RetificacaoRF, 'P', "ID_LOTE_RETIF", "LOTE_RF_RETIF", "RF P1 - RVS X1"},
    };
    for (const CasoOutroLote &c : casos) {
        const DefinicaoArquivo &d = definicaoArquivo(c.tipo);
        const LadoLote &lado = d.lado();
        SCOPED_TRACE(d.unidade.toStdString() + " " + c.coluna);
        for (const QString &t : {lado.pagamento, lado.operacao, lado.registro, lado.lote})
            executa("DELETE FROM " + t);
        roteiro.vistas.clear();
        for (const char *id : {"X1", "X2"})
            executa(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('%4', 1)")
                        .arg(lado.registro, lado.chave, lado.parte.coluna, id));
        // The row taken (X1, 1, P1) and the free one (X2, 2, P2), as the list read them: in no
        // batch.
        QString tabela = lado.registro;
        QString onde = lado.chave + " = 'X1'";
        QList<QVariantList> chaves = {{"X1"}, {"X2"}};
        if (c.alvo != 'R') {
            const bool op = c.alvo == 'O';
            tabela = op ? lado.operacao : lado.pagamento;
            const QString coluna = op ? QStringLiteral("ID_OPERACAO") : lado.chavePagamento;
            for (const char *k : {"1", "2"})
                executa(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('X1', %4)")
                            .arg(tabela, lado.chave, coluna, op ? k : "'P" + QString(k) + "'"));
            onde += " AND " + coluna + (op ? " = 1" : " = 'P1'");
            chaves = op ? QList<QVariantList>{{"X1", 1}, {"X1", 2}}
                        : QList<QVariantList>{{"X1", "P1"}, {"X1", "P2"}};
        }
        executa(QStringLiteral("INSERT INTO %1 (ID_LOTE, %2, DATA_PROCESSAMENTO) "
                               "VALUES (7, 'OUTRO.zip', '2026-12-11')")
                    .arg(lado.lote, c.lote));
        executa(QStringLiteral("UPDATE %1 SET %2 = 7 WHERE %3").arg(tabela, c.coluna, onde));

        QList<LinhaExecucao> lista;
        for (const QVariantList &k : chaves) {
            LinhaExecucao l;
            l.chaveParte = 1;
            l.nomeParte = "ACME";
            l.marcada = true;
            l.chave = k;
            l.lotesLidos.insert(c.coluna, QVariant(QMetaType(QMetaType::Int)));
            lista << l;
        }
        QList<QVariantList> chamados;
        const ResultadoExecucao r =
            geraLotes(banco(), c.tipo, lista, [&](QSqlDatabase, const LinhaExecucao &l) {
                chamados << l.chave;
                return ResultadoRegistro{};
            });

        EXPECT_TRUE(r.concluida);
        EXPECT_EQ(chamados, chaves.mid(chaves.size() - 1)); // the free row only
        EXPECT_EQ(r.recusas,
                  QStringList{QString::fromUtf8(c.nome) +
                              ": gerado por outro usuário no lote OUTRO.zip"});
    }
}

} // namespace

/*
 * Sets up and tears down the end-to-end batch-form tests against the shared fake portal, and
 * builds two text summaries for failure messages. In SetUp, the portal is reset before the session
 * copies its hosts. In TearDown, forms are closed and destroyed before the suite's pages are
 * released and the portal is reset.
 */
#include "tests/batches/listas/LotePortalApoio.h"

#include "app/principal/Principal_Menu.h"
#include "app/principal/Principal_Servicos.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/filtro/FiltrarSelecao_Regras.h"
#include "batches/listas/FormLoteBase.h"

void TesteLotePortal::SetUp()
{
    TesteBanco::SetUp();
    // The INI is written before the portal reset and the session, so every later read sees these
    // timers.
    escreve(QStringLiteral("PRAVENTO.INI"), "[BROWSER]\r\nTIMER=50\r\nLIMITE=30\r\n");
    portal().reinicia();
    sessao() = Sessao{};
    // The hosts are read after the reset, so the session points at the reset portal.
    sessao().sHostLogon = portal().hostLogon();
    sessao().sHostAplicacao = portal().hostAplicacao();
    sessao().lMsgBrowser = true;
    sessao().sUsuario = QStringLiteral("OPERADOR");
    PeriodoFiltro::instancia().setInicial({});
    PeriodoFiltro::instancia().setFinal({});
    for (const char *sql : {
             "INSERT INTO USUARIO (ID_USUARIO, NOME, ID_PERFIL) VALUES (1, 'OPERADOR', 1)",
             "INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('220', 'DOLAR', 'US$')",
             "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) VALUES (1, 1, "
             "'11222333000181', 'ACME DO BRASIL')",
             "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME, ENDERECO, NUMERO, CIDADE, UF, "
             "ID_PAIS, NIF) VALUES (7, 1, 'Foreign Co', 'Main St', '10', 'Miami', 'FL', '249', "
             "'US-123')",
         })
        executa(QString::fromUtf8(sql));
    registraFormsLotes();
}

void TesteLotePortal::TearDown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<FormLoteBase *>(w))
            w->close();
    // Closed forms are destroyed before the launcher forgets the suite's form and before lotes and
    // the portal's pages are released.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    removeForm(formLote());
    lotes.reset();
    liberaPortal();
    portal().reinicia();
    sessao() = Sessao{};
    TesteBanco::TearDown();
}

QString TesteLotePortal::relato() const
{
    QStringList l;
    // Requests come first and shown messages after, one per line.
    for (const auto &r : portal().requisicoes())
        l << r.metodo + QLatin1Char(' ') + r.caminho;
    for (const auto &v : roteiro.vistas)
        l << v.tipo + QStringLiteral(": ") + v.texto;
    return l.join(QLatin1Char('\n'));
}

QString TesteLotePortal::tipos() const
{
    QStringList t;
    // For example, an informacao followed by a mensagem gives "informacao,mensagem".
    for (const auto &v : roteiro.vistas)
        t << v.tipo;
    return t.join(QLatin1Char(','));
}

#include "tests/batches/listas/ApoioFormLote.h"

#include "app/principal/Principal_Menu.h"
#include "base/dados/Sessao.h"
#include "base/dados/uDM.h"
#include "base/filtro/FiltrarSelecao_Regras.h"
#include "db/dataset/DataSet.h"

#include <QApplication>
#include <QLabel>
#include <QList>
#include <QPair>
#include <QTableView>

QString TesteFormLote::doLado(QString t) const
{
    const LadoLote &l = lado();
    const QList<QPair<QString, QString>> trocas{{QStringLiteral("{reg}"), l.registro},
                                                {QStringLiteral("{chave}"), l.chave},
                                                {QStringLiteral("{parte}"), l.parte.coluna},
                                                {QStringLiteral("{contra}"), l.contraparte.coluna},
                                                {QStringLiteral("{op}"), l.operacao},
                                                {QStringLiteral("{nrpag}"), l.numeroPagamento},
                                                {QStringLiteral("{nr}"), l.numero},
                                                {QStringLiteral("{lote}"), l.lote},
                                                {QStringLiteral("{idpag}"), l.chavePagamento},
                                                {QStringLiteral("{datapag}"), l.dataPagamento},
                                                {QStringLiteral("{pag}"), l.pagamento},
                                                {QStringLiteral("{S}"), l.sigla},
                                                {QStringLiteral("{P}"), l.siglaPagamento}};
    for (const auto &troca : trocas)
        t.replace(troca.first, troca.second);
    return t;
}

QString TesteFormLote::valor(const QString &sql) const
{
    Consulta c(banco(), doLado(sql));
    return c.escalar().toString();
}

void TesteFormLote::SetUp()
{
    TesteBanco::SetUp();
    sessao() = Sessao{};
    PeriodoFiltro::instancia().setInicial({});
    PeriodoFiltro::instancia().setFinal({});
    for (const char *sql : {
             "INSERT INTO MOEDA (ID_MOEDA, DESCRICAO, SIMBOLO) VALUES ('220', 'DOLAR', 'US$')",
             "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, CNPJ_CPF, NOME) VALUES (1, 1, "
             "'12345678000199', 'CLIENTE BR')",
             "INSERT INTO ADQ_VEND (ID_ADQ_VEND, PESSOA, NOME, ENDERECO, CIDADE, ID_PAIS, NIF) "
             "VALUES (2, 1, 'ACME', 'Main St', 'Springfield', '249', 'N123')",
         })
        executa(QLatin1String(sql));
}

void TesteFormLote::TearDown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<FormLoteBase *>(w))
            w->close();
    removeForm(chaveForm());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sessao() = Sessao{};
    TesteBanco::TearDown();
}

QTableView *TesteFormLote::grade(FormListaMarcada &f)
{
    return f.findChild<QTableView *>(f.configuracao().nomeGrade);
}

QString TesteFormLote::contador(FormListaMarcada &f)
{
    return f.findChild<QLabel *>(QStringLiteral("lbNumSel"))->text();
}

QStringList
TesteFormLote::linhasDaLista(FormListaMarcada &f, const QString &coluna, bool soMarcadas) const
{
    const ClientDataSet &l = f.lista();
    const int marca = l.indiceCampo(f.configuracao().marca);
    QStringList r;
    for (int i = 0; i < l.recordCount(); ++i) {
        if (soMarcadas && !l.valorEm(i, marca).toBool())
            continue;
        r << l.valorEm(i, l.indiceCampo(lado().chave)).toString() + QLatin1Char('/') +
                 l.valorEm(i, l.indiceCampo(coluna)).toString();
    }
    return r;
}

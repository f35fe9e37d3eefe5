#include "reports/lotes/FormRelatLotes.h"

#include "base/dados/LadoLote.h"
#include "base/funcoes/Calendario.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FormRelatLotes::FormRelatLotes(const LadoLote &lado, const QString &unidade, QWidget *parent)
    : FormFiltroRelatorio(perfilPadrao(lado), parent)
    , m_lado(lado)
    , m_unidade(unidade)
{
    setWindowTitle(QStringLiteral(" Relatório de Lotes - ") + lado.sigla + QLatin1Char('/') +
                   lado.siglaPagamento);

    cbSituacao = new QComboBox(areaExtra);
    cbSituacao->setObjectName(QStringLiteral("cbSituacao"));
    cbSituacao->setEditable(false);
    cbSituacao->addItems(itensSituacaoLote());
    cbSituacao->setMaxVisibleItems(5);
    // Starts with no state chosen, so situacaoDoItem gets index -1 until the user picks one.
    cbSituacao->setCurrentIndex(-1);
    auto *lbSituacao = new QLabel(QStringLiteral("Situação Lote:"), areaExtra);
    lbSituacao->setObjectName(QStringLiteral("lbSituacao"));
    lbSituacao->setBuddy(cbSituacao);
    auto *linhaSituacao = new QHBoxLayout;
    linhaSituacao->addWidget(lbSituacao);
    linhaSituacao->addWidget(cbSituacao, 1);
    layoutExtra->addLayout(linhaSituacao);

    auto *grupo = new QGroupBox(QStringLiteral("Tipo do Lote:"), areaExtra);
    grupo->setObjectName(QStringLiteral("gbTipo"));
    auto *grade = new QGridLayout(grupo);
    const auto &tipos = tiposLote(lado);
    for (int i = 0; i < kTiposLote; ++i) {
        auto *cb = new QCheckBox(tipos[size_t(i)].rotulo, grupo);
        cb->setObjectName(tipos[size_t(i)].caixa);
        // Two boxes per row: box i goes to row i / 2, column i % 2, so i = 3 lands at row 1,
        // column 1.
        grade->addWidget(cb, i / 2, i % 2);
        connect(cb, &QCheckBox::clicked, this, &FormRelatLotes::ChecaTodos);
        cbTipos[size_t(i)] = cb;
    }
    cbTodos = new QCheckBox(QStringLiteral("Selecionar Todos"), grupo);
    cbTodos->setObjectName(QStringLiteral("cbTodos"));
    grade->addWidget(cbTodos, kTiposLote / 2, 1);
    connect(cbTodos, &QCheckBox::clicked, this, &FormRelatLotes::todosClicado);
    layoutExtra->addWidget(grupo);

    // Tab order: the period, the state, the kinds, then the buttons.
    setTabOrder(dtData_Final, cbSituacao);
    QWidget *anterior = cbSituacao;
    for (QCheckBox *cb : cbTipos) {
        setTabOrder(anterior, cb);
        anterior = cb;
    }
    setTabOrder(anterior, cbTodos);
    setTabOrder(cbTodos, btnGerar);
}

std::array<bool, kTiposLote> FormRelatLotes::tiposMarcados() const
{
    std::array<bool, kTiposLote> r{};
    for (int i = 0; i < kTiposLote; ++i)
        r[size_t(i)] = cbTipos[size_t(i)]->isChecked();
    return r;
}

void FormRelatLotes::ChecaTodos()
{
    cbTodos->setChecked(todosAposClique(tiposMarcados(), cbTodos->isChecked()));
}

void FormRelatLotes::todosClicado(bool marcado)
{
    // Unticking it leaves the kinds as they are.
    if (!marcado)
        return;
    for (QCheckBox *cb : cbTipos)
        cb->setChecked(true);
}

void FormRelatLotes::gera()
{
    const FiltrosRelatorio f = filtros();
    FiltroLotes filtro;
    filtro.parte = codigoParte(f.parte); // the frame has refused a code that is no number
    // Without a full period the FiltroLotes dates keep their defaults, while DATA_INICIAL and
    // DATA_FINAL below still get the texts of the dates as typed.
    if (f.temPeriodo()) {
        filtro.inicial = f.inicial;
        filtro.final = f.final;
    }
    filtro.tipos = tiposMarcados();
    filtro.situacao = situacaoDoItem(cbSituacao->currentIndex());

    PedidoRelatorio pedido;
    pedido.layout = layoutLotes(m_lado);
    pedido.nomeArquivo = nomeArquivoLotes(m_lado, f);
    pedido.nulosMantidos = true;
    pedido.logotipo = true;
    pedido.unidade = m_unidade;
    pedido.variaveis = {{m_lado.parte.lista, QString()},
                        {QStringLiteral("DATA_INICIAL"), DataTexto(f.inicial)},
                        {QStringLiteral("DATA_FINAL"), DataTexto(f.final)}};
    const LadoLote &lado = m_lado;
    // filtro is captured by value, so the fill uses the choices made at the click.
    pedido.preenche = [&lado, filtro](DadosRelatorio &dados) {
        vinculaLotes(dados, lado, filtro);
    };
    executa(pedido);
}

#include "moc_FormRelatLotes.cpp"

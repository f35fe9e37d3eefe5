#include "reports/base/FormFiltroRelatorio.h"

#include "app/dados/LadoLote.h"

PerfilFormRelatorio perfilPadrao(const LadoLote &lado)
{
    PerfilFormRelatorio p;
    p.lado = &lado;
    return p;
}

FormFiltroRelatorio::FormFiltroRelatorio(const PerfilFormRelatorio &perfil, QWidget *parent)
    : QWidget(parent)
    , m_perfil(perfil)
{
}

FormFiltroRelatorio::~FormFiltroRelatorio() = default;

FiltrosRelatorio FormFiltroRelatorio::filtros() const
{
    return {};
}

void FormFiltroRelatorio::saiParte() {}
void FormFiltroRelatorio::saiReferencia() {}
void FormFiltroRelatorio::saiDataInicial() {}
void FormFiltroRelatorio::saiDataFinal() {}
void FormFiltroRelatorio::limpaAoMostrar() {}

bool FormFiltroRelatorio::executa(const PedidoRelatorio &)
{
    return false;
}

void FormFiltroRelatorio::trocaRotuloParte(QWidget *) {}

void FormFiltroRelatorio::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
}

void FormFiltroRelatorio::closeEvent(QCloseEvent *e)
{
    QWidget::closeEvent(e);
}

bool FormFiltroRelatorio::eventFilter(QObject *alvo, QEvent *e)
{
    return QWidget::eventFilter(alvo, e);
}

void FormFiltroRelatorio::clicaGerar() {}
void FormFiltroRelatorio::pesquisaParteClicada() {}
void FormFiltroRelatorio::pesquisaReferenciaClicada() {}

QWidget *FormFiltroRelatorio::campo(CampoFiltro) const
{
    return nullptr;
}

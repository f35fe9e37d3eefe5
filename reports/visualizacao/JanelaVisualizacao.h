#pragma once

#include "reports/motor/PaginasPreparadas.h"

#include <QDialog>
#include <QString>

class QAction;
class QIcon;
class QKeySequence;
class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolBar;
class VistaPagina;

// The preview window of a prepared report (shown by mostraVisualizacao): one page at a time,
// page navigation, zoom, printing and the file exports.
class JanelaVisualizacao : public QDialog
{
    Q_OBJECT
public:
    JanelaVisualizacao(const PaginasPreparadas &paginas,
                       const QString &nomeArquivo,
                       QWidget *pai = nullptr);
    ~JanelaVisualizacao() override;

    int paginaAtual() const { return m_pagina; } // 0-based
    void vaiParaPagina(int indice);
    // Device pixels per millimetre of the page as shown.
    double escala() const;

    QAction *acPrimeira, *acAnterior, *acProxima, *acUltima;
    QAction *acReduz, *acAmplia, *acImprimir, *acExportarPdf, *acExportarHtml, *acExportarOdt,
        *acFechar;
    QSpinBox *edPagina;
    QComboBox *cbZoom;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *alvo, QEvent *e) override;

private:
    enum class Formato { Pdf, Html, Odt };
    QAction *criaAcao(const char *nome,
                      const QString &texto,
                      const QIcon &icone,
                      const QKeySequence &atalho,
                      const QString &dica);
    QToolBar *montaBarra();
    void exporta(Formato formato);
    void imprime();
    void aplicaZoom();
    void passoZoom(int sentido);
    void atualiza();

    const PaginasPreparadas &m_paginas;
    QString m_nomeArquivo;
    int m_pagina = 0;
    QScrollArea *m_rolagem;
    VistaPagina *m_vista;
    QLabel *m_total;
};

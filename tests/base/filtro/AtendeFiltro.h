#pragma once

#include "base/filtro/uFiltrarSelecao.h"

#include <QApplication>
#include <QTimer>

// Answers the selection filter whenever it opens modally: "Selecionar" (or closes it when
// seleciona is false, or when the selection does not run). Counts the times it answered.
class AtendeFiltro
{
public:
    explicit AtendeFiltro(bool seleciona = true)
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this, seleciona] {
            if (auto *d = qobject_cast<TfrmFiltrarSelecao *>(QApplication::activeModalWidget())) {
                ++vezes;
                if (!seleciona || !d->btnSelecionarClick())
                    d->reject();
            }
        });
        m_timer.start();
    }
    int vezes = 0;

private:
    QTimer m_timer;
};

#pragma once

#include "platform/Ambiente.h"
#include "tests/testsupport/MensagensRoteiro.h"
#include "tests/testsupport/ProgressoRoteiro.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Each test gets its own program folder (PRAVENTUM_HOME) and an Ambiente of its own: the
// scripted messages and the recorded progress are in place, and whatever else the test changes
// there is undone when it ends.
class TestePasta : public testing::Test
{
protected:
    TestePasta();

    void SetUp() override;
    void TearDown() override;

    QString pasta() const { return m_pasta->path(); }
    QString arquivo(const QString &relativo) const;
    // Writes a text file inside the program folder (creating folders) and returns its path.
    QString escreve(const QString &relativo, const QByteArray &conteudo) const;

private:
    RestauraAmbiente m_ambiente; // first: restored after the doubles below are gone

protected:
    MensagensRoteiro roteiro;
    ProgressoRoteiro andamento;

private:
    std::unique_ptr<QTemporaryDir> m_pasta;
    QByteArray m_homeAnterior;
};

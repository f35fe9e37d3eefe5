#pragma once

#include "tests/testsupport/MensagensRoteiro.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Each test gets its own program folder (PRAVENTUM_HOME) and the scripted message service.
class TestePasta : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString pasta() const { return m_pasta->path(); }
    QString arquivo(const QString &relativo) const;
    // Writes a text file inside the program folder (creating folders) and returns its path.
    QString escreve(const QString &relativo, const QByteArray &conteudo) const;

    MensagensRoteiro roteiro;

private:
    std::unique_ptr<QTemporaryDir> m_pasta;
    QByteArray m_homeAnterior;
};


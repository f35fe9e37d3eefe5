#pragma once

#include "base/dados/LadoLote.h"
#include "base/dados/uDM.h"
#include "records/nucleo/ProcVinc_Regras.h"
#include "tests/testsupport_banco/TesteBanco.h"

#include <QSqlQuery>

// Valid DI numbers (the check digit of the first nine with the extra value 2) and one that
// fails it.
inline const QString kDI1 = QStringLiteral("1400123455");
inline const QString kDI2 = QStringLiteral("1500000010");
inline const QString kDIErrada = QStringLiteral("1400123456");
inline const QString kRE1 = QStringLiteral("140000000001");

// R1 with operation 1 (ordinary) and operation 2 (an amendment); the record was rectified
// once, so DATA_RETIFICACAO is filled and RETIFICACAO clear.
class BaseProcVinc : public TesteBanco
{
protected:
    void montaRegistro(const LadoLote &l)
    {
        executa(QStringLiteral("INSERT INTO %1 (%2, RETIFICACAO, DATA_RETIFICACAO) VALUES "
                               "('R1', 0, '2014-05-05')")
                    .arg(l.registro, l.chave));
        executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO) VALUES ('R1', 1)")
                    .arg(l.operacao, l.chave));
        executa(QStringLiteral("INSERT INTO %1 (%2, ID_OPERACAO, ADITIVO) VALUES ('R1', 2, -1)")
                    .arg(l.operacao, l.chave));
    }

    QVariant le(const QString &sql) const
    {
        QSqlQuery q(banco());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    // "RETIFICACAO|DATA_RETIFICACAO|RETIF_ADITIVO of the operation", nulls as "-".
    QString marcas(const LadoLote &l, int operacao) const
    {
        const auto t = [](const QVariant &v) {
            return v.isNull() ? QStringLiteral("-") : v.toString();
        };
        return t(le(QStringLiteral("SELECT RETIFICACAO FROM %1").arg(l.registro))) + '|' +
               t(le(QStringLiteral("SELECT DATA_RETIFICACAO FROM %1").arg(l.registro))) + '|' +
               t(le(QStringLiteral("SELECT RETIF_ADITIVO FROM %1 WHERE ID_OPERACAO = %2")
                        .arg(l.operacao)
                        .arg(operacao)));
    }
};

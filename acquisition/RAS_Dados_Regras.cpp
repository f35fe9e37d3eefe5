/*
 * Binds the record editor's rules to the RAS side. Each wrapper forwards its arguments with
 * ladoRAS() inserted, so the rule bodies are shared with other sides and only the side description
 * differs.
 */
#include "acquisition/RAS_Dados_Regras.h"

#include "base/dados/LadoLote.h"
#include "records/nucleo/DadosRegistro.h"

QString avisoCarga(CargaRAS c, const QString &referencia)
{
    return avisoCarga(ladoRAS(), c, referencia);
}

bool moedaTravada(QSqlDatabase db, const QString &idRas, std::optional<int> idOperacao)
{
    return moedaTravada(db, ladoRAS(), idRas, idOperacao);
}

std::optional<PagamentoUnico> pagamentoUnico(QSqlDatabase db, const QString &idRas, int idOperacao)
{
    return pagamentoUnico(db, ladoRAS(), idRas, idOperacao);
}

bool atualizaPagamentoUnico(QSqlDatabase db,
                            const QString &idRas,
                            int idOperacao,
                            const PagamentoUnico &p,
                            qint64 valorCentavos)
{
    return atualizaPagamentoUnico(db, ladoRAS(), idRas, idOperacao, p, valorCentavos);
}

#include "db/PontoSalvamento.h"

#include "platform/Erros.h"

PontoSalvamento::PontoSalvamento(QSqlDatabase db)
    : m_db(db)
{
    throw Erro(QStringLiteral("PontoSalvamento: ainda não implementado"));
}

PontoSalvamento::~PontoSalvamento() = default;

void PontoSalvamento::libera() {}

void PontoSalvamento::desfaz() {}

void PontoSalvamento::executa(const QString &) {}

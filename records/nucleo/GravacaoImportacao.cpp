#include "records/nucleo/GravacaoImportacao.h"

#include "platform/Erros.h"

namespace {
[[noreturn]] void naoImplementado()
{
    throw Erro(QStringLiteral("não implementado"));
}
} // namespace

void gravaCabecalhoImportado(QSqlDatabase, const LadoLote &, const CabecalhoImportado &, bool)
{
    naoImplementado();
}
void acrescentaObservacoes(QSqlDatabase, const LadoLote &, const QString &, const QString &)
{
    naoImplementado();
}
void gravaOperacaoImportada(QSqlDatabase,
                            const LadoLote &,
                            const QString &,
                            const OperacaoImportada &)
{
    naoImplementado();
}
void vinculaNumeroImportado(
    QSqlDatabase, const LadoLote &, const QString &, int, TipoVinc, const QString &, bool)
{
    naoImplementado();
}
void vinculaEnquadramentoImportado(
    QSqlDatabase, const LadoLote &, const QString &, int, const QString &, bool)
{
    naoImplementado();
}
std::optional<ServicoCadastrado> leServicoCadastrado(QSqlDatabase, const QString &)
{
    naoImplementado();
}
QString inserePagamentoImportado(
    QSqlDatabase, const LadoLote &, const QString &, const PagamentoImportado &, const QDate &)
{
    naoImplementado();
}
bool registroExiste(QSqlDatabase, const LadoLote &, const QString &)
{
    naoImplementado();
}
bool operacaoExiste(QSqlDatabase, const LadoLote &, const QString &, int)
{
    naoImplementado();
}
int contaOperacoes(QSqlDatabase, const LadoLote &, const QString &)
{
    naoImplementado();
}
QString registroPorNumero(QSqlDatabase, const LadoLote &, const QString &)
{
    naoImplementado();
}
std::optional<PagamentoComNumero>
pagamentoPorNumero(QSqlDatabase, const LadoLote &, const QString &)
{
    naoImplementado();
}
int parteExistente(QSqlDatabase, const QString &)
{
    naoImplementado();
}
int parteNacionalImportada(QSqlDatabase, const ParteNacional &)
{
    naoImplementado();
}
int parteEstrangeiraImportada(QSqlDatabase, const ParteEstrangeira &)
{
    naoImplementado();
}

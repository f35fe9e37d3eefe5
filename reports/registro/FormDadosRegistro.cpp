/*
 * Adapts the shared filter frame to the registration data report and runs it. The profile turns on
 * the record reference. gera builds two queries from the filters and fills a master of records and
 * a detail of payments, linked by the record key.
 */
#include "reports/registro/FormDadosRegistro.h"

#include "base/dados/LadoLote.h"
#include "reports/registro/Relat_Registro_Regras.h"

namespace {

PerfilFormRelatorio perfilForm(const PerfilDadosRegistro &p)
{
    PerfilFormRelatorio f = perfilPadrao(*p.lado);
    f.comReferencia = true;
    f.referenciaLimpaPeriodo = true;
    f.dataInicialDesliga = PerfilFormRelatorio::DataInicialDesliga::SoReferencia;
    f.focoSemCriterio = p.focoSemCriterio;
    return f;
}

} // namespace

FormDadosRegistro::FormDadosRegistro(const PerfilDadosRegistro &perfil, QWidget *parent)
    : FormFiltroRelatorio(perfilForm(perfil), parent)
{
    const LadoLote &lado = *perfil.lado;
    setWindowTitle(QStringLiteral(" Relatório de Dados de Registro do %1 / %2")
                       .arg(lado.sigla, lado.siglaPagamento));
}

void FormDadosRegistro::gera()
{
    const FiltrosRelatorio f = filtros();
    const LadoLote &lado = *perfil().lado;
    const ConsultasRegistro q = consultasRegistro(lado, f);
    PedidoRelatorio pedido;
    pedido.layout = lado.sigla + QStringLiteral("_Registro");
    pedido.nomeArquivo = nomeArquivoRegistro(f);
    pedido.variaveis = variaveisRegistro(f);
    pedido.unidade = QStringLiteral("uRelat_%1_Registro").arg(lado.sigla);
    // The lambda copies the queries and the key, so it does not depend on the form's locals when
    // the run calls it.
    pedido.preenche = [q, chave = lado.chave](DadosRelatorio &dados) {
        const QString registros = DadosRelatorio::ponte(1);
        const QString pagamentos = DadosRelatorio::ponte(2);
        dados.consulta(registros, q.registros, q.valoresRegistros);
        dados.consulta(pagamentos, q.pagamentos, q.valoresPagamentos);
        // The link is made after both queries are loaded and ties each payment to its record by
        // the same key column.
        dados.ligaDetalhe(pagamentos, registros, {chave}, {chave});
    };
    executa(pedido);
}

#include "moc_FormDadosRegistro.cpp"

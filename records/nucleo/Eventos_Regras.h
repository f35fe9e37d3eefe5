#pragma once

// What the events of the shared record chains decide, the same on both sides: which open form a
// move of the current row serves, when an amendment may be sent for registration, and which
// controls of the payment (invoicing) editor close after its current payment or row changed.
// No widgets: the wiring (Eventos.h) finds the forms and applies these answers.

#include "base/dados/LadoLote.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// The forms the events of one side serve, by class name.
struct FormsServidos
{
    const char *editorAditivo;     // TfrmRAS_Aditivo: the amendment editor
    const char *registroAditivo;   // TfrmRAS_Aditivo_Registro: registers an amendment
    const char *editorPagamento;   // TfrmRP_Dados: the payment (invoicing) editor
    const char *registroPagamento; // TfrmRAS_RP_Registro: registers a payment (invoicing)
};
const FormsServidos &formsServidos(const LadoLote &lado);

// A move through the operations serves the amendment editor when it is open, otherwise the
// amendment registration form; with neither open nothing happens.
enum class AlvoOperacao { Nenhum, EditorAditivo, RegistroAditivo };
AlvoOperacao alvoOperacao(bool editorAberto, bool registroAberto);

// "&Registrar" is open on an amendment operation (ADITIVO -1) that has no registry number yet.
bool registrarHabilitado(const QVariant &aditivo, const QVariant &nrAditivo);

// The controls of the payment (invoicing) editor that the events touch, by object name.
struct ControlesPagamento
{
    QString referencia;   // edID_RAS
    QString operacao;     // dbeID_Operacao_RP
    QString valor;        // dbeVr_Pago
    QString exterior;     // dbeVr_Pago_Ext
    QString grade;        // dbgRP_Dados
    QString incluirLinha; // btnIncluir_Pagto
    QString salvarLinha;  // btnSalvar_Pagto
    QString excluirLinha; // btnExcluir_Pagto
    QString incluir;      // btnIncluir_RP
    QString excluir;      // btnExcluir_RP
    QString cancelar;     // btnCancelar_RP
};
const ControlesPagamento &controlesPagamento(const LadoLote &lado);

// After the current payment changed: without rows its row fields and their save and delete
// buttons close; in rectification mode no payment may be added, deleted or cancelled and no row
// added or deleted, nor moved to another operation.
QStringList fechadosAposPagamento(const LadoLote &lado, bool temLinhas, bool retificacao);

// After the current row changed: a row without an operation that is not being inserted closes
// the row fields, the row grid and the row's save and delete buttons.
QStringList fechadosAposLinha(const LadoLote &lado, const QString &operacao, bool inserindo);

// "Operação 7 não encontrada!": the row's operation is not one of the record's.
QString erroOperacaoNaoEncontrada(const QString &numero);

/*
 * Lists, by launch key, the factories the menu uses to open each register form. Every factory but
 * one creates a new window each time it is called; the reconciliation key runs a task and yields
 * null instead. The list itself is built anew on each call.
 */
#include "registers/Cadastros_Forms.h"

#include "registers/grupos/uGrupo_Clientes.h"
#include "registers/importacao/uImportarTabelas.h"
#include "registers/operadores/uOperador_Gestor.h"
#include "registers/partes/Adq_Vend_Regras.h"
#include "registers/partes/uAdq_Vend.h"
#include "registers/servicos/uServico.h"
#include "registers/tabelas/uEnquadramento.h"
#include "registers/tabelas/uMoeda.h"
#include "registers/tabelas/uNBS.h"
#include "registers/tabelas/uPais.h"
#include "registers/textos/uTexto.h"
#include "registers/usuarios/uPerfis.h"
#include "registers/usuarios/uUsuario.h"

// The keys match the form class names, except the reconciliation entry, whose key is the shared
// constant kConciliaVinculoEmpresa.
QList<FormCadastroMenu> formsCadastros()
{
    return {
        {QStringLiteral("TfrmPais"),
         [] {
             return new TfrmPais;
         }},
        {QStringLiteral("TfrmMoeda"),
         [] {
             return new TfrmMoeda;
         }},
        {QStringLiteral("TfrmNBS"),
         [] {
             return new TfrmNBS;
         }},
        {QStringLiteral("TfrmEnquadramento"),
         [] {
             return new TfrmEnquadramento;
         }},
        {QStringLiteral("TfrmOperador_Gestor"),
         [] {
             return new TfrmOperador_Gestor;
         }},
        {QStringLiteral("TfrmTexto"),
         [] {
             return new TfrmTexto;
         }},
        {QStringLiteral("TfrmUsuario"),
         [] {
             return new TfrmUsuario;
         }},
        {QStringLiteral("TfrmPerfis"),
         [] {
             return new TfrmPerfis;
         }},
        {QStringLiteral("TfrmGrupo_Clientes"),
         [] {
             return new TfrmGrupo_Clientes;
         }},
        {QStringLiteral("TfrmAdq_Vend"),
         [] {
             return new TfrmAdq_Vend;
         }},
        // The utilities item runs the reconciliation and opens no window.
        {QLatin1String(kConciliaVinculoEmpresa),
         []() -> QWidget * {
             ConciliaVinculoEmpresa();
             return nullptr;
         }},
        {QStringLiteral("TfrmServico"),
         [] {
             return new TfrmServico;
         }},
        {QStringLiteral("TfrmImportarTabelas"),
         [] {
             return new TfrmImportarTabelas;
         }},
    };
}

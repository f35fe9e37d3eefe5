#pragma once

// The variant of a batch: which rows it carries and which movement it sends. A portal launch
// names it for the flow it runs; the batch rows and the return import read it.
enum class TipoLote {
    Nenhum, // registration batch, or a flow that sends no batch
    RetifRAS,
    AditivoRAS,
    RetifAditivoRAS,
    RetifRVS,
    AditivoRVS,
    RetifAditivoRVS,
    CancRP,
    RetifRP,
    CancRF,
    RetifRF
};

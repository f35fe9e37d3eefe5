-- Batch rows opened for a protocol typed in the record registration forms were stored without
-- DATA_PROCESSAMENTO, and the batch report, which finds batches by that day, could not list
-- them. Each batch row still without one is dated: the earliest registry date of the processes
-- its registration batch carries (records, amendments, payments), or else the day of the
-- upgrade. A row that has a date is never touched, so a second run changes nothing.
UPDATE RAS_LOTE L SET DATA_PROCESSAMENTO = COALESCE(
    (SELECT MIN(R.DATA_REGISTRO_RAS) FROM RAS R WHERE R.ID_LOTE = L.ID_LOTE),
    (SELECT MIN(O.DATA_ADITIVO) FROM RAS_OPERACAO O WHERE O.ID_LOTE_ADITIVO = L.ID_LOTE),
    (SELECT MIN(P.DATA_RP) FROM RAS_RP P WHERE P.ID_LOTE = L.ID_LOTE),
    CURRENT_DATE)
WHERE L.DATA_PROCESSAMENTO IS NULL;

UPDATE RVS_LOTE L SET DATA_PROCESSAMENTO = COALESCE(
    (SELECT MIN(R.DATA_REGISTRO_RVS) FROM RVS R WHERE R.ID_LOTE = L.ID_LOTE),
    (SELECT MIN(O.DATA_ADITIVO) FROM RVS_OPERACAO O WHERE O.ID_LOTE_ADITIVO = L.ID_LOTE),
    (SELECT MIN(P.DATA_RF) FROM RVS_RF P WHERE P.ID_LOTE = L.ID_LOTE),
    CURRENT_DATE)
WHERE L.DATA_PROCESSAMENTO IS NULL;

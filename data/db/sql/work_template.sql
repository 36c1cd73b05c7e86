-- Work database template: the open document, the scratch tables of printing,
-- the labour summary and the breakdown working copies. Dialect 3, UTF8.
-- Text widths count CP949 bytes; the client layer cuts texts to them.

-- BOQ rows. Column order is the order of every full-row insert.
create table NDTAIL (
  ACODE integer not null, BCODE integer not null, SCODE integer not null,
  NAME varchar(30), STAN varchar(20), UNIT varchar(4), ETC char(15), NOADD char(100),
  INO double precision,
  PCST11 double precision, PCST12 double precision,
  LCST11 double precision, LCST12 double precision,
  SCST11 double precision, SCST12 double precision,
  CSTTAL double precision,
  PRT1 double precision, LRT1 double precision, SRT1 double precision,
  PRT2 double precision, LRT2 double precision, SRT2 double precision,
  PRT3 double precision, LRT3 double precision, SRT3 double precision,
  PRT4 double precision, LRT4 double precision, SRT4 double precision,
  NORT integer, ICD1 integer, ICD2 integer, ICD3 integer,
  PCSTA double precision, PCSTB double precision, PCSTC double precision,
  PAGEA char(4), PAGEB char(4),
  TAG char(1), ABFS char(1), MVE char(1),
  SUB integer, RECV double precision, LRTE double precision, ODRF integer
);
-- Lists and item sheets are read by level and owner codes in order; the
-- breakdown lines and the 'D' items by their breakdown key.
create index NDTAIL_LIST on NDTAIL (ABFS, ACODE, BCODE, SCODE, ODRF);
create index NDTAIL_KEY on NDTAIL (ICD1, ICD2, ICD3);

-- Change BOQ rows: the BOQ columns, then the after-change columns.
create table NCHNUS (
  ACODE integer not null, BCODE integer not null, SCODE integer not null,
  NAME varchar(30), STAN varchar(20), UNIT varchar(4), ETC varchar(15), NOADD varchar(100),
  INO double precision,
  PCST11 double precision, PCST12 double precision,
  LCST11 double precision, LCST12 double precision,
  SCST11 double precision, SCST12 double precision,
  CSTTAL double precision,
  CNO double precision,
  PCTC11 double precision, PCTC12 double precision,
  LCTC11 double precision, LCTC12 double precision,
  SCTC11 double precision, SCTC12 double precision,
  CTCTAL double precision,
  PRT1 double precision, LRT1 double precision, SRT1 double precision,
  PRT2 double precision, LRT2 double precision, SRT2 double precision,
  PRT3 double precision, LRT3 double precision, SRT3 double precision,
  PRT4 double precision, LRT4 double precision, SRT4 double precision,
  NORT integer, ICD1 integer, ICD2 integer, ICD3 integer,
  PCSTA double precision, PCSTB double precision, PCSTC double precision,
  PAGEA varchar(4), PAGEB varchar(4),
  TAG varchar(1), ABFS varchar(1), MVE varchar(1),
  SUB integer, RECV double precision, LRTE double precision, ODRF integer
);
create index NCHNUS_LIST on NCHNUS (ABFS, ACODE, BCODE, SCODE, ODRF);
create index NCHNUS_KEY on NCHNUS (ICD1, ICD2, ICD3);

-- Scratch copy of breakdown lines for printing and export.
create table SDTAIL (
  NAME varchar(30), STAN varchar(20), UNIT varchar(4), ETC varchar(15),
  INO double precision,
  PCST11 double precision, PCST12 double precision,
  LCST11 double precision, LCST12 double precision,
  SCST11 double precision, SCST12 double precision,
  CSTTAL double precision,
  PRT1 double precision, LRT1 double precision, SRT1 double precision,
  PRT2 double precision, LRT2 double precision, SRT2 double precision,
  PRT3 double precision, LRT3 double precision, SRT3 double precision,
  PRT4 double precision, LRT4 double precision, SRT4 double precision,
  NORT integer, ICD1 integer, ICD2 integer, ICD3 integer,
  TAG char(1), RECV double precision, ODRF integer
);
create index SDTAIL_KEY on SDTAIL (ICD1, ICD2, ICD3, ODRF);

-- Labour summary rows.
create table PELTMP (
  LCODE integer, NAME varchar(30), STAN varchar(20), UNIT varchar(4),
  INO double precision, LRTE double precision, ORTE double precision,
  LNO1 double precision, LNO2 double precision, LNO3 double precision,
  LNO4 double precision, LNO5 double precision, LNO6 double precision,
  ICD1 integer, ICD2 integer, ICD3 integer, TAG char(1)
);

-- Person-days and day rate per trade of the item list last rebuilt.
create table PNOMU (
  PSTAN varchar(20), INO double precision, CNO double precision,
  LCOST double precision, LCODE integer
);

-- Priced working copy of base breakdown lines.
create table DETAIL (
  PCODE1 integer, PCODE2 integer, PCODE3 integer,
  PNAME varchar(30), PSTAN varchar(20), PUNIT varchar(4), PETC varchar(15),
  INO double precision,
  PCSTA double precision, PCSTB double precision, PCSTC double precision, PCSTT double precision,
  LCOST double precision,
  SCSTA double precision, SCSTB double precision, SCSTC double precision, SCSTT double precision,
  PRT1 double precision, LRT1 double precision, SRT1 double precision,
  PRT2 double precision, LRT2 double precision, SRT2 double precision,
  PRT3 double precision, LRT3 double precision, SRT3 double precision,
  NORT integer, ICD1 integer, ICD2 integer, ICD3 integer,
  TAG char(1), MVE char(1), ODRF integer, PODR integer
);
create index DETAIL_SPEC on DETAIL (PCODE3, PODR);

-- The same working copy for the base breakdown editor.
create table DGAVEW (
  PCODE1 integer, PCODE2 integer, PCODE3 integer,
  PNAME varchar(30), PSTAN varchar(20), PUNIT varchar(4), PETC varchar(15),
  INO double precision,
  PCSTA double precision, PCSTB double precision, PCSTC double precision, PCSTT double precision,
  LCOST double precision,
  SCSTA double precision, SCSTB double precision, SCSTC double precision, SCSTT double precision,
  PRT1 double precision, LRT1 double precision, SRT1 double precision,
  PRT2 double precision, LRT2 double precision, SRT2 double precision,
  PRT3 double precision, LRT3 double precision, SRT3 double precision,
  NORT integer, ICD1 integer, ICD2 integer, ICD3 integer,
  TAG char(1), MVE char(1), ODRF integer, PODR integer
);

-- Breakdown keys of deleted 'D' items, queued for the purge.
create table DGADEL (ICD1 integer, ICD2 integer, ICD3 integer);

-- Progress-payment BOQ rows.
create table NMINUS (
  ACODE integer not null, BCODE integer not null, SCODE integer not null,
  NAME varchar(30), STAN varchar(20), UNIT varchar(4), ETC varchar(15), NOADD varchar(100),
  INO double precision,
  PCST11 double precision, PCST12 double precision,
  LCST11 double precision, LCST12 double precision,
  SCST11 double precision, SCST12 double precision,
  CSTTAL double precision,
  NOA double precision,
  PSTA11 double precision, PSTA12 double precision,
  LSTA11 double precision, LSTA12 double precision,
  SSTA11 double precision, SSTA12 double precision,
  CSTALA double precision,
  NOB double precision,
  PSTB11 double precision, PSTB12 double precision,
  LSTB11 double precision, LSTB12 double precision,
  SSTB11 double precision, SSTB12 double precision,
  CSTBLA double precision,
  ICD1 integer, ICD2 integer, ICD3 integer,
  TAG char(1), ABFS char(1), MVE char(1),
  SUB integer, RECV double precision, LRTE double precision, ODRF integer
);
create index NMINUS_LIST on NMINUS (ABFS, ACODE, BCODE, SCODE, ODRF);

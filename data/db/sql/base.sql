-- Base database (the price book) in its current layout. Dialect 3, UTF8.
-- Text widths count CP949 bytes; the client layer cuts texts to them.

-- Kinds of base data.
create table PKIND (
  PCODE1 integer not null, PKIND varchar(20), ODRF integer not null, MVE char(1)
);
create index PKIND_CODE on PKIND (PCODE1);

-- Item names; CTG 0 material, 1 breakdown item, 2 equipment.
create table PNAME (
  PCODE1 integer not null, PCODE2 integer not null,
  PNAME varchar(30), PINDX varchar(50), CTG integer, ODRF integer not null, TAG char(1)
);
create index PNAME_CODE on PNAME (PCODE1, PCODE2);

-- Specifications of a name; the labour trades live under PCODE1 0, PCODE2 1 with TAG 'T'.
create table PSTAN (
  PCODE1 integer not null, PCODE2 integer not null, PCODE3 integer not null,
  PSTAN varchar(20), PUNIT varchar(4), PETC varchar(15), TAG char(1), MVE char(1),
  ODRF integer not null
);
create index PSTAN_CODE on PSTAN (PCODE1, PCODE2, PCODE3);

-- Prices of a specification, one row per specification.
create table PCOSTA (
  PCODE1 integer, PCODE2 integer, PCODE3 integer,
  PCSTA double precision, PCSTB double precision, PCSTC double precision,
  LCOST double precision,
  SCSTA double precision, SCSTB double precision, SCSTC double precision,
  PAGEA varchar(4), PAGEB varchar(4), PAGEC varchar(4)
);
create index PCOSTA_CODE on PCOSTA (PCODE1, PCODE2, PCODE3);

-- Lines of base unit-price breakdowns (three ratio slots).
create table DETAIL (
  PCODE1 integer not null, PCODE2 integer not null, PCODE3 integer not null,
  PNAME varchar(30), PSTAN varchar(20), PUNIT varchar(4), INO double precision,
  PRT1 double precision, LRT1 double precision, SRT1 double precision,
  PRT2 double precision, LRT2 double precision, SRT2 double precision,
  PRT3 double precision, LRT3 double precision, SRT3 double precision,
  NORT integer, ICD1 integer, ICD2 integer, ICD3 integer, TAG char(1),
  ODRF integer not null
);
create index DETAIL_OWNER on DETAIL (PCODE1, PCODE2, PCODE3, ODRF);
create index DETAIL_PART on DETAIL (ICD1, ICD2, ICD3);

-- Standard labour quantities: person-days of trade LCODE per unit of a specification.
create table PNOMU (
  LCODE integer, INO double precision,
  PCODE1 integer, PCODE2 integer, PCODE3 integer, TAG char(1)
);
create index PNOMU_SPEC on PNOMU (PCODE1, PCODE2, PCODE3);

-- The user's company data; one row, MCD 1.
create table PUSER (
  MCD integer not null,
  SANGHO varchar(30), MNAME varchar(20), MTEL varchar(15), UPTEA varchar(20),
  UPJOG varchar(30), BSNO varchar(12), ADDR varchar(70), DJUSER integer,
  ANCOST varchar(10), BNCOST varchar(10), CNCOST varchar(10),
  CKIND integer default 0, DJIMG blob sub_type 0
);

-- Data version.
create table PRGM_VER (VERGBN double precision default 0, V_DATE varchar(10));

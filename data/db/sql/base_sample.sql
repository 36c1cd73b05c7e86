-- A small sample of base data, so that a new user can price items at once.

insert into PUSER (MCD, SANGHO, MNAME, MTEL, UPTEA, UPJOG, BSNO, ADDR, DJUSER,
                   ANCOST, BNCOST, CNCOST, CKIND)
  values (1, '', '', '', '', '', '', '', 0, '물가자료', '가격정보', '시중단가', 0);
insert into PRGM_VER (VERGBN, V_DATE) values (3.5, '2008.08.13');

insert into PKIND values (1, '토목자재', 1, 'F');
insert into PKIND values (2, '건축자재', 2, 'F');
insert into PKIND values (3, '일위대가', 3, 'F');
insert into PKIND values (4, '건설장비', 4, 'F');

-- PCODE1, PCODE2, PNAME, PINDX, CTG, ODRF, TAG
insert into PNAME values (1, 1, '레미콘', '레미콘', 0, 1, 'F');
insert into PNAME values (1, 2, '이형철근', '이형철근', 0, 2, 'F');
insert into PNAME values (2, 1, '시멘트벽돌', '시멘트벽돌', 0, 1, 'F');
insert into PNAME values (2, 2, '내수합판', '내수합판', 0, 2, 'F');
insert into PNAME values (3, 1, '무근콘크리트 타설', '무근콘크리트타설', 1, 1, 'F');
insert into PNAME values (3, 2, '시멘트벽돌 쌓기', '시멘트벽돌쌓기', 1, 2, 'F');
insert into PNAME values (4, 1, '굴삭기', '굴삭기', 2, 1, 'F');

-- PCODE1, PCODE2, PCODE3, PSTAN, PUNIT, PETC, TAG, MVE, ODRF
insert into PSTAN values (1, 1, 1, '25-21-120', 'M3', '', 'F', 'F', 1);
insert into PSTAN values (1, 1, 2, '25-24-150', 'M3', '', 'F', 'F', 2);
insert into PSTAN values (1, 2, 1, 'SD400 D10', 'TON', '', 'F', 'F', 1);
insert into PSTAN values (1, 2, 2, 'SD400 D13', 'TON', '', 'F', 'F', 2);
insert into PSTAN values (2, 1, 1, '190x90x57', '매', '', 'F', 'F', 1);
insert into PSTAN values (2, 2, 1, '12mm 1220x2440', '매', '', 'F', 'F', 1);
insert into PSTAN values (3, 1, 1, '25-21-120 인력', 'M3', '', 'F', 'F', 1);
insert into PSTAN values (3, 2, 1, '1.0B', 'M2', '', 'F', 'F', 1);
insert into PSTAN values (4, 1, 1, '0.7M3', 'HR', '', 'F', 'F', 1);
-- Labour trades.
insert into PSTAN values (0, 1, 1, '보통인부', '인', '', 'T', 'F', 1);
insert into PSTAN values (0, 1, 2, '특별인부', '인', '', 'T', 'F', 2);
insert into PSTAN values (0, 1, 3, '콘크리트공', '인', '', 'T', 'F', 3);
insert into PSTAN values (0, 1, 4, '조적공', '인', '', 'T', 'F', 4);
insert into PSTAN values (0, 1, 5, '철근공', '인', '', 'T', 'F', 5);

-- PCODE1..3, PCSTA, PCSTB, PCSTC, LCOST, SCSTA, SCSTB, SCSTC, PAGEA, PAGEB, PAGEC
insert into PCOSTA values (1, 1, 1, 78000, 77500, 76000, 0, 0, 0, 0, '112', '98', '');
insert into PCOSTA values (1, 1, 2, 81500, 81000, 79800, 0, 0, 0, 0, '112', '98', '');
insert into PCOSTA values (1, 2, 1, 905000, 898000, 880000, 0, 0, 0, 0, '45', '51', '');
insert into PCOSTA values (1, 2, 2, 895000, 890000, 875000, 0, 0, 0, 0, '45', '51', '');
insert into PCOSTA values (2, 1, 1, 95, 92, 90, 0, 0, 0, 0, '230', '187', '');
insert into PCOSTA values (2, 2, 1, 18500, 18000, 17200, 0, 0, 0, 0, '301', '256', '');
insert into PCOSTA values (3, 1, 1, 0, 0, 0, 0, 0, 0, 0, '', '', '');
insert into PCOSTA values (3, 2, 1, 0, 0, 0, 0, 0, 0, 0, '', '', '');
insert into PCOSTA values (4, 1, 1, 0, 0, 0, 0, 85000, 83000, 80000, '512', '430', '');
insert into PCOSTA values (0, 1, 1, 0, 0, 0, 161858, 0, 0, 0, '', '', '');
insert into PCOSTA values (0, 1, 2, 0, 0, 0, 209109, 0, 0, 0, '', '', '');
insert into PCOSTA values (0, 1, 3, 0, 0, 0, 262018, 0, 0, 0, '', '', '');
insert into PCOSTA values (0, 1, 4, 0, 0, 0, 248538, 0, 0, 0, '', '', '');
insert into PCOSTA values (0, 1, 5, 0, 0, 0, 256046, 0, 0, 0, '', '', '');

-- Standard labour quantities: LCODE, INO, PCODE1..3, TAG
insert into PNOMU values (5, 1.68, 1, 2, 1, 'T');
insert into PNOMU values (1, 0.89, 1, 2, 1, 'T');
insert into PNOMU values (5, 1.45, 1, 2, 2, 'T');
insert into PNOMU values (1, 0.77, 1, 2, 2, 'T');
insert into PNOMU values (4, 0.0016, 2, 1, 1, 'T');
insert into PNOMU values (1, 0.0008, 2, 1, 1, 'T');

-- Base breakdowns. PCODE1..3, PNAME, PSTAN, PUNIT, INO,
-- PRT1, LRT1, SRT1, PRT2, LRT2, SRT2, PRT3, LRT3, SRT3, NORT, ICD1..3, TAG, ODRF
-- Plain concrete placing per M3: ready-mixed concrete, two trades, tool wear
-- at 3 % of the labour as expense (ratio slot 1 marked on the labour lines;
-- a ratio line carries the same factors as the lines it is a ratio of).
insert into DETAIL values (3, 1, 1, '레미콘', '25-21-120', 'M3', 1.02,
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 'P', 1);
insert into DETAIL values (3, 1, 1, '인건비', '콘크리트공', '인', 0.17,
  0, 0, 0.03, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 'L', 2);
insert into DETAIL values (3, 1, 1, '인건비', '보통인부', '인', 0.08,
  0, 0, 0.03, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 'L', 3);
insert into DETAIL values (3, 1, 1, '공구손료', '인력품의 3%', '식', 1,
  0, 0, 0.03, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'R', 4);
-- Cement brick laying, 1.0B per M2.
insert into DETAIL values (3, 2, 1, '시멘트벽돌', '190x90x57', '매', 149,
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 'P', 1);
insert into DETAIL values (3, 2, 1, '인건비', '조적공', '인', 0.2,
  0, 0, 0.03, 0, 0, 0, 0, 0, 0, 0, 0, 1, 4, 'L', 2);
insert into DETAIL values (3, 2, 1, '인건비', '보통인부', '인', 0.1,
  0, 0, 0.03, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 'L', 3);
insert into DETAIL values (3, 2, 1, '공구손료', '인력품의 3%', '식', 1,
  0, 0, 0.03, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'R', 4);

 ALL OF SOURCE 01          * KORVAN SEARCH *   KEY:T0000001   @SLASHDATE@

  searching for analog data only

  INCLUDE SOURCES:
  01                                  

  *****************************************


                         Geophysical data summary in nautical miles

                                INSTITUTE ONE O
QRSC-Num  Survey       Nav     Bath      Mag     Grav Seismics  ss/ref  dig recs
--------------------------------------------------------------------------------
01000001 CRUISE01     5000     4000        0        0        0       0      1234
01000002 CRUISE02      100      100        0        0        0       0       500
01000003 FARAWAY       200      150        0        0        0       0      1000
--------------------------------------------------------------------------------
totals          3     5300     4250        0        0        0       0      2734

--------------------------------------------------------------------------------
Grand Totals    3     5300     4250        0        0        0       0      2734


   0.3 Megabytes needed to store standard MGD77 data from this SEARCH

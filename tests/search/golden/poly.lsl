 TEST SEARCH               * KORVAN SEARCH *   KEY:T0000001   @SLASHDATE@

  DATABASE: Marine trackline geophysics                     

  searching for analog and digital data

  POLYGON AREA(S):

   10.000 170.000
   10.000-170.000
    0.000-170.000
    0.000 170.000

    5.000   5.000
   15.000  25.000


  *****************************************


                         Geophysical data summary in nautical miles

                                INSTITUTE ONE O
QRSC-Num  Survey       Nav     Bath      Mag     Grav Seismics  ss/ref  dig recs
--------------------------------------------------------------------------------
01000001 CRUISE01       18       18       18        0        0       0         4
01000002 CRUISE02       12       12        0        0        0       0        60
--------------------------------------------------------------------------------
totals          2       30       30       18        0        0       0        64

                                UNLISTED SOURCE
QRSC-Num  Survey       Nav     Bath      Mag     Grav Seismics  ss/ref  dig recs
--------------------------------------------------------------------------------
QQ000001 HALFMAG         2        2        1        0        0       0        30
--------------------------------------------------------------------------------
totals          1        2        2        1        0        0       0        30

--------------------------------------------------------------------------------
Grand Totals    3       32       32       19        0        0       0        94


   0.1 Megabytes needed to store standard MGD77 data from this SEARCH

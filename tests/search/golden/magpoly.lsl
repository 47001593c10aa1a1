 AEROMAG TEST              * KORVAN SEARCH *   KEY:M0000001   @SLASHDATE@

  DATABASE: Aeromagnetic surveys                            

  searching for all data including data not at QRSC

  POLYGON AREA(S):

    0.000   0.000
    0.000  10.000
   10.000  10.000
   10.000   0.000


  *****************************************


                         Geophysical data summary in nautical miles

                                PROJECT ALPHA  
QRSC-Num  Survey       Nav  Tot Fld    x,y,z    d,h,z  Res Fld   Radio  dig recs
--------------------------------------------------------------------------------
AAAA0001 ALPHA-1         4        4        0        0        0       4        16
AAAA0002 ALPHA-2         5        5        5        5        0       5       200
--------------------------------------------------------------------------------
totals          2        9        9        5        5        0       9       216

                                OTHER PROJECTS 
QRSC-Num  Survey       Nav  Tot Fld    x,y,z    d,h,z  Res Fld   Radio  dig recs
--------------------------------------------------------------------------------
BBBB0001 BRAVO-1         3        3        0        0        0       3        12
--------------------------------------------------------------------------------
totals          1        3        3        0        0        0       3        12

--------------------------------------------------------------------------------
Grand Totals    3       12       12        5        5        0      12       228


   0.1 Megabytes needed to store ASCII AEROMAG data from this SEARCH

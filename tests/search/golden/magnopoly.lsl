 AEROMAG TEST              * KORVAN SEARCH *   KEY:M0000001   2024/01/15

  DATABASE: Aeromagnetic surveys                            

  searching for all data including data not at QRSC

  *****************************************


                         Geophysical data summary in nautical miles

                                PROJECT ALPHA  
QRSC-Num  Survey       Nav  Tot Fld    x,y,z    d,h,z  Res Fld   Radio  dig recs
--------------------------------------------------------------------------------
AAAA0001 ALPHA-1       250      250        0        0        0     250      1000
AAAA0002 ALPHA-2      1300     1300     1300     1300        0    1300     52000
--------------------------------------------------------------------------------
totals          2     1550     1550     1300     1300        0    1550     53000

                                OTHER PROJECTS 
QRSC-Num  Survey       Nav  Tot Fld    x,y,z    d,h,z  Res Fld   Radio  dig recs
--------------------------------------------------------------------------------
BBBB0001 BRAVO-1       250      250        0        0        0     250      1000
--------------------------------------------------------------------------------
totals          1      250      250        0        0        0     250      1000

                                PROJECT CHARLIE
QRSC-Num  Survey       Nav  Tot Fld    x,y,z    d,h,z  Res Fld   Radio  dig recs
--------------------------------------------------------------------------------
CCCC0001 CHARLIE       250      250        0        0        0     250      1000
--------------------------------------------------------------------------------
totals          1      250      250        0        0        0     250      1000

                                PROJECT DELTA  
QRSC-Num  Survey       Nav  Tot Fld    x,y,z    d,h,z  Res Fld   Radio  dig recs
--------------------------------------------------------------------------------
DDDD0001 DELTA         250      250        0        0        0     250      1000
--------------------------------------------------------------------------------
totals          1      250      250        0        0        0     250      1000

--------------------------------------------------------------------------------
Grand Totals    5     2300     2300     1300     1300        0    2300     56000


   5.6 Megabytes needed to store ASCII AEROMAG data from this SEARCH

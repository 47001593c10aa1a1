 HYDRO TEST                * KORVAN SEARCH *   KEY:H0000001   2024/01/15

  DATABASE: Hydrographic surveys                            

  UNION OF SURVEYED PARAMETERS (BOOLEAN .OR.):
  Bathymetry Soundings
  Multibeam Bathymetry
  Hydrographic Features

  *****************************************


                         Hydrographic Data Summary

                                HYDRO AGENCY A 

 QRSC-Num  Survey        Navigation     Soundings      Features
 --------------------------------------------------------------
 AAAA0001  ALPHA1              1000           900            30
 AAAA0002  MULTI            2500012       2500000            12
 --------------------------------------------------------------
 Totals           2         2501012       2500900            42

                                OTHER AGENCIES 

 QRSC-Num  Survey        Navigation     Soundings      Features
 --------------------------------------------------------------
 BBBB0001  NOCODE              1000           900            30
 --------------------------------------------------------------
 Totals           1            1000           900            30

                                HYDRO AGENCY C 

 QRSC-Num  Survey        Navigation     Soundings      Features
 --------------------------------------------------------------
 CCCC0001  FARAWAY             1000           900            30
 --------------------------------------------------------------
 Totals           1            1000           900            30

 --------------------------------------------------------------
 Grand Totals     4         2503012       2502700           102


  95.1 Megabytes needed to store standard HYD93 data from this SEARCH
  35.0 Megabytes needed to store binary HYD93 data from this SEARCH

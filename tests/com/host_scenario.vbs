' The host scenario as a script host plays it (Windows Script Host, cscript): creates the driver
' by its ProgID, hands it an equipment manager written as a script class, runs a shift with one
' fiscal receipt and checks every result and every by-reference output. Each call leaves one
' report line, in the same text form as the compiled client's, in a UTF-16 file.
'   cscript //nologo host_scenario.vbs <tcp port> <devices folder> <texts file> <report file> [<not run>]
' <not run> is a comma-separated list of fiscal methods the driver does not provide yet; each is
' reported as not run instead of being called.
' The texts file (UTF-16) holds the receipt's Cyrillic texts, one a line: the script engine under
' Wine has no ChrW to spell them.
Option Explicit

Class EqManager
    Public DevicesFolder
    ' Value arrives by reference; assigning it is what the driver reads back.
    Public Function GetAppProperty(DeviceID, PropName, Value)
        GetAppProperty = True
        Select Case PropName
            Case "DevicesFolder", "ModelsFolder"
                Value = DevicesFolder
            Case "Language"
                Value = "ru"
            Case Else
                GetAppProperty = False
        End Select
    End Function
End Class

Dim fso, report, texts, driver, manager, ok, description, outData, inData
Set fso = CreateObject("Scripting.FileSystemObject")
Set report = fso.CreateTextFile(WScript.Arguments(3), True, True)

Sub Fail(why)
    report.WriteLine "FAILED: " & why
    report.Close
    WScript.Echo "FAILED: " & why
    WScript.Quit 1
End Sub

Dim notRun
notRun = ""
If WScript.Arguments.Count > 4 Then notRun = "," & WScript.Arguments(4) & ","

' False (and a report line) for a method on the not-run list.
Function Runs(name)
    Runs = InStr(notRun, "," & name & ",") = 0
    If Not Runs Then report.WriteLine name & ": not run"
End Function

Function TF(b)
    If b Then TF = "True" Else TF = "False"
End Function

Function Dims(a)
    Dim n, x
    n = 0
    On Error Resume Next
    Do
        x = UBound(a, n + 1)
        If Err.Number <> 0 Then Exit Do
        n = n + 1
    Loop
    Err.Clear
    Dims = n
End Function

Function ArrayText(a)
    Dim s, i, r, c
    s = "["
    Select Case Dims(a)
        Case 1
            For i = LBound(a) To UBound(a)
                If i > LBound(a) Then s = s & ", "
                s = s & ValueText(a(i))
            Next
        Case 2
            For r = LBound(a, 2) To UBound(a, 2)
                s = s & "("
                For c = LBound(a, 1) To UBound(a, 1)
                    If c > LBound(a, 1) Then s = s & ", "
                    s = s & ValueText(a(c, r))
                Next
                s = s & ")"
            Next
        Case Else
            s = s & "dims " & Dims(a)
    End Select
    ArrayText = s & "]"
End Function

Function ValueText(v)
    Dim t
    t = VarType(v)
    If (t And 8192) <> 0 Then
        ValueText = ArrayText(v)
        Exit Function
    End If
    Select Case t
        Case 0: ValueText = "Empty"
        Case 1: ValueText = "Null"
        Case 11: ValueText = TF(v)
        Case 2, 3, 17: ValueText = CStr(v)
        Case 6: ValueText = "cy:" & CStr(v * 10000)
        Case 7: ValueText = "Date"
        Case 8: ValueText = """" & v & """"
        Case Else: ValueText = "vt:" & t
    End Select
End Function

Sub Expect(name, result, tail)
    report.WriteLine name & ": " & TF(result) & tail
    If VarType(result) <> 11 Then Fail name & ": the result is not a Boolean"
    If Not result Then Fail name & ": call failed"
End Sub

Sub ExpectDocument(name, result, out)
    Expect name, result, "; " & ValueText(out)
    If Dims(out) <> 1 Then Fail name & ": no document output"
    If UBound(out) <> 3 Then Fail name & ": no document output"
    If VarType(out(0)) <> 3 Or VarType(out(1)) <> 3 Or VarType(out(2)) <> 3 Or VarType(out(3)) <> 7 Then _
        Fail name & ": document output of the wrong types"
    If out(0) < 1 Or out(2) < 1 Then Fail name & ": document output without a shift or document number"
End Sub

' ---- the texts ----
Dim textFile, breadName, milkName, cashierName
Set textFile = fso.OpenTextFile(WScript.Arguments(2), 1, False, -1)
breadName = textFile.ReadLine
milkName = textFile.ReadLine
cashierName = textFile.ReadLine
textFile.Close

' ---- Init, Open ----
Set driver = CreateObject("TavraEq.KestrelONLINE")
Set manager = New EqManager
manager.DevicesFolder = WScript.Arguments(1)
description = Empty
ok = driver.Init(manager, description)
Expect "Init", ok, "; " & ValueText(description)
ok = driver.Open("kestrel-1", description)
Expect "Open", ok, "; " & ValueText(description)

' ---- settings ----
outData = Empty
ok = driver.GetSettings(Empty, outData, 0)
Expect "GetSettings", ok, ""
If Dims(outData) <> 1 Then Fail "GetSettings: no settings array"
If Dims(outData(0)) <> 2 Then Fail "GetSettings: no settings table"
report.WriteLine "GetSettings: " & (UBound(outData(0), 1) + 1) & " rows, " & (UBound(outData(0), 2) + 1) & " settings"

Dim settings
ReDim settings(1, 6)
settings(0, 0) = "ConnectionType": settings(1, 0) = CLng(1)
settings(0, 1) = "IPAddress": settings(1, 1) = "127.0.0.1"
settings(0, 2) = "TCPPort": settings(1, 2) = CLng(WScript.Arguments(0))
settings(0, 3) = "ConnectPassword": settings(1, 3) = "0000"
settings(0, 4) = "OperatorPassword": settings(1, 4) = "30"
settings(0, 5) = "DebugLogEnabled": settings(1, 5) = True
settings(0, 6) = "WriteProtocolLog": settings(1, 6) = True
inData = Array(settings)
ok = driver.SetSettings(inData, outData, 0)
Expect "SetSettings", ok, "; " & ValueText(outData)

ok = driver.Enable(Empty, outData, 0)
Expect "Enable", ok, "; " & ValueText(outData)

' ---- the shift ----
Dim cashier
cashier = Array("1", cashierName)
If Runs("OpenDay") Then
    ok = driver.OpenDay(cashier, outData, 0)
    ExpectDocument "OpenDay", ok, outData
End If

' Two items: 2 x 45.50 = 91.00 in department 1, 1 x 79.90 in department 2.
Dim items, payments, common, r
ReDim items(21, 1)
items(0, 0) = breadName: items(3, 0) = CLng(1): items(4, 0) = CCur(45.5): items(5, 0) = CDbl(2)
items(9, 0) = CCur(91): items(10, 0) = CLng(1)
items(0, 1) = milkName: items(3, 1) = CLng(2): items(4, 1) = CCur(79.9): items(5, 1) = CDbl(1)
items(9, 1) = CCur(79.9): items(10, 1) = CLng(2)
For r = 0 To 1
    items(7, r) = CCur(0): items(8, r) = CCur(0): items(20, r) = CLng(1): items(21, r) = CLng(4)
Next
' Two payments: 100.00 in cash (type 0), 70.90 by card (type 1).
ReDim payments(4, 1)
payments(0, 0) = CLng(0): payments(1, 0) = CCur(100)
payments(0, 1) = CLng(1): payments(1, 1) = CCur(70.9)
ReDim common(22)
common(0) = CLng(0): common(1) = True: common(3) = CCur(0): common(4) = CCur(170.9): common(12) = cashierName
inData = Array(items, payments, common)
ok = driver.PrintReceipt(inData, outData, 0)
ExpectDocument "PrintReceipt", ok, outData

If Runs("GetLastDocInfo") Then
    ok = driver.GetLastDocInfo(Empty, outData, 0)
    Expect "GetLastDocInfo", ok, "; " & ValueText(outData)
End If
If Runs("GetCountersInfo") Then
    ok = driver.GetCountersInfo(Empty, outData, 0)
    Expect "GetCountersInfo", ok, "; " & ValueText(outData)
End If
If Runs("PrintXReport") Then
    ok = driver.PrintXReport(cashier, outData, 0)
    ExpectDocument "PrintXReport", ok, outData
End If
If Runs("PrintZReport") Then
    ok = driver.PrintZReport(cashier, outData, 0)
    ExpectDocument "PrintZReport", ok, outData
End If

' ---- the end ----
ok = driver.Disable(Empty, outData, 0)
Expect "Disable", ok, "; " & ValueText(outData)
description = Empty
ok = driver.Close(Empty, description)
Expect "Close", ok, "; " & ValueText(description)
Set driver = Nothing
report.Close
WScript.Quit 0
